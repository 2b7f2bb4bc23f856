// The sale details' reprint and download through the real printing parts: the printer manager, a network
// printer on loopback, and the A4 invoice through the headless browser.
#include "screens/backoffice/sale_details_screen.h"

#include "printing/a4_printer.h"
#include "printing/a4_templates.h"
#include "printing/cairo_fonts.h"
#include "printing/capture_printer.h"
#include "printing/escpos_decoder.h"
#include "printing/html_to_pdf.h"
#include "printing/manager_pos_printing.h"
#include "printing/printer_manager.h"
#include "printing/template_cache.h"
#include "screens/backoffice/sale_details_fixture.h"
#include "support/contrast.h"
#include "support/review_shot.h"

#include <QDir>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Puts a real PrinterManager behind the page. A test calls printThrough with its settings first
// and open after it, because pageScope hands the page whatever printers points to at that moment.
class SaleDetailsPrintersTest : public SaleDetailsPageTest
{
protected:
    std::unique_ptr<PrinterManager> manager;
    std::unique_ptr<ManagerPosPrinting> printing;

    void SetUp() override
    {
        SaleDetailsPageTest::SetUp();
        ASSERT_TRUE(registerCairoFonts());
        // The figures agree: 2 × 10 is 20, 15% of it is 3, and 23 is both the total and the amount
        // paid, so nothing remains due.
        office.addRecord(TestBackOffice::kSales,
                         QJsonObject{{QStringLiteral("id"), QStringLiteral("s1")},
                                     {QStringLiteral("invoiceNumber"), QStringLiteral("INV-1001")},
                                     {QStringLiteral("status"), QStringLiteral("paid")},
                                     {QStringLiteral("paymentMethod"), QStringLiteral("cash")},
                                     {QStringLiteral("subtotal"), 20},
                                     {QStringLiteral("taxRate"), 15},
                                     {QStringLiteral("taxAmount"), 3},
                                     {QStringLiteral("totalAmount"), 23},
                                     {QStringLiteral("paidAmount"), 23},
                                     {QStringLiteral("createdAt"), QStringLiteral("2026-01-15T09:05:00.000Z")},
                                     {QStringLiteral("items"),
                                      QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("شاي")},
                                                             {QStringLiteral("quantity"), 2},
                                                             {QStringLiteral("unitPrice"), 10},
                                                             {QStringLiteral("totalPrice"), 20}}}}});
    }
    void TearDown() override
    {
        SaleDetailsPageTest::TearDown(); // the controller goes before the printing it holds
        // printing was built on the manager, so it is released first.
        printing.reset();
        manager.reset();
    }

    void printThrough(const PrinterSettings &settings)
    {
        // The manager comes first because printing is built on it, and the controller last because
        // it takes a pointer to printing. The fixture keeps ownership of both; printers and the
        // controller only borrow them.
        manager = std::make_unique<PrinterManager>(settings, SecondaryPrinterConfig{}, prefs);
        printing = std::make_unique<ManagerPosPrinting>(*manager);
        printers = manager.get();
        makeController(std::chrono::hours(1), printing.get());
    }
};

TEST_F(SaleDetailsPrintersTest, AThermalReprintReachesTheNetworkPrinterWithoutADrawerPulse)
{
    CapturePrinter capture;
    PrinterSettings settings;
    settings.backend = PrinterBackend::network;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = capture.port();
    settings.openDrawer = true; // a sale's receipt would open it; a reprint never does
    printThrough(settings);
    open(QStringLiteral("s1"), QStringLiteral("INV-1001"));
    tap(QStringLiteral("salePrint"));
    // The bytes are decoded only after the connection has closed, when the job has been received
    // in full.
    ASSERT_TRUE(capture.waitClosed(kSlowMachineMs));
    const DecodedEscPos decoded = decodeEscPos(capture.received);
    EXPECT_FALSE(decoded.drawerPulse);
    // The receipt travels as an image, and a height above 100 tells a drawn receipt from a missing
    // one.
    EXPECT_GT(decoded.image.height(), 100);
    // A thermal reprint prints before its dialog opens, so the dialog can already report the
    // result.
    ASSERT_TRUE(waitUntil([&] { return receiptDialog() != nullptr; }, kSlowMachineMs));
    EXPECT_TRUE(receiptDialog()->printed());
    EXPECT_EQ(receiptDialog()->data().invoiceNumber, QStringLiteral("INV-1001"));
}

class SaleDetailsBrowser : public SaleDetailsPrintersTest
{
protected:
    std::unique_ptr<TemplateCache> cache;

    void SetUp() override
    {
        SaleDetailsPrintersTest::SetUp();
        // Clears templates left on disk by earlier runs before the cache is made, so that they
        // cannot stand in for the ones a test puts.
        QDir(TemplateCache::defaultDir()).removeRecursively();
        cache = std::make_unique<TemplateCache>(*api);
        // The global only borrows the cache; TearDown must clear it before the cache is destroyed
        // with the fixture.
        globalTemplateCache = cache.get();
        A4Printer::needsTemplate = false;
        // Rendering uses the browser path given at build time. TearDown puts the tuning back to
        // its defaults so that later tests are not affected.
        HtmlToPdf::tuning().browserPaths = QStringList{QStringLiteral(TAMRIK_OFFLINE_CHROMIUM)};
    }
    void TearDown() override
    {
        // The controller and the printing parts go first, while the global still points to a live
        // cache.
        SaleDetailsPrintersTest::TearDown();
        globalTemplateCache = nullptr;
        HtmlToPdf::tuning() = {};
    }
};

TEST_F(SaleDetailsBrowser, DownloadRendersTheInvoiceAndOffersItsPdf)
{
    putA4Template(QStringLiteral("tax"), a4FixtureTemplate("tax.html"));
    putA4Template(QStringLiteral("normal"), a4FixtureTemplate("normal.html"));
    printThrough(PrinterSettings{}); // the thermal format: the download renders A4 all the same
    open(QStringLiteral("s1"), QStringLiteral("INV-1001"));
    tap(QStringLiteral("saleDownload"));
    // A real browser renders here, hence the long limit of 60 seconds.
    ASSERT_TRUE(waitUntil([&] { return !pdfPrinting.shared.isEmpty(); }, 60000));
    EXPECT_TRUE(pdfPrinting.shared[0].pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdfPrinting.shared[0].documentName, QStringLiteral("فاتورة-INV-1001.pdf"));
    // Gives a late fallback time to show itself: a failed download would open the public page and
    // raise a toast.
    spinFor(50);
    EXPECT_TRUE(opener.calls.isEmpty());
    EXPECT_TRUE(toastTexts(window.get()).isEmpty());
}

// The browser takes its time before the save dialog: the button shows that it works from the tap until the
// dialog opens, and a second tap meanwhile makes no second PDF.
TEST_F(SaleDetailsBrowser, DownloadShowsItsWorkUntilTheSaveDialogOpens)
{
    const ThemeScope theme;
    putA4Template(QStringLiteral("tax"), a4FixtureTemplate("tax.html"));
    putA4Template(QStringLiteral("normal"), a4FixtureTemplate("normal.html"));
    printThrough(PrinterSettings{});
    open(QStringLiteral("s1"), QStringLiteral("INV-1001"));
    auto *button = page->findChild<QPushButton *>(QStringLiteral("saleDownload"));
    ASSERT_TRUE(button);
    // Three states: empty if the dialog was never reached, true if the button was still busy then,
    // false if it was already idle. Only false passes.
    std::optional<bool> workShownAtTheDialog;
    pdfPrinting.whileSharing = [&] { workShownAtTheDialog = downloadShowsWork(); };
    clickWidget(button);
    // There is no wait before this check, so the busy state must already stand when the click
    // returns.
    EXPECT_TRUE(downloadShowsWork());
    keepForReview(page, QStringLiteral("sale-details-download-preparing-English"));
    clickWidget(button);
    ASSERT_TRUE(waitUntil([&] { return !pdfPrinting.shared.isEmpty(); }, 60000));
    EXPECT_EQ(workShownAtTheDialog, false);
    EXPECT_TRUE(downloadIsIdle());
    // Leaves time for a second PDF to arrive before counting.
    spinFor(300);
    EXPECT_EQ(pdfPrinting.shared.size(), 1);
    EXPECT_TRUE(pdfPrinting.shared[0].pdf.startsWith("%PDF-"));
}

} // namespace
