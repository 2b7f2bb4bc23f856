#include "printing/a4_printer.h"
#include "printing/invoice_content_policy.h"

#include "printing/a4_test_support.h"
#include "printing/sample_receipts.h"
#include "support/fake_pdf_printing.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <QTemporaryDir>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// The last field marks the system's default printer: kOffice is not the default, kFront is.
const InstalledPrinter kOffice{QStringLiteral("ipp://office"), QStringLiteral("Office Laser"), false};
const InstalledPrinter kFront{QStringLiteral("front-desk"), QStringLiteral("Front Desk"), true};

// Renders go through the stand-in browser, which keeps a copy of the page it was given.
class A4PrinterTest : public A4Test
{
protected:
    // Must stay declared before argLog, whose initialiser asks it for a path; members are
    // initialised in declaration order.
    QTemporaryDir scratch;
    QString argLog = scratch.filePath(QStringLiteral("args.log"));
    FakePdfPrinting printing;

    void SetUp() override
    {
        // The base set-up comes first because it empties the template folder and installs the
        // cache; templates put there earlier would be deleted.
        A4Test::SetUp();
        useBrowser(QStringLiteral(TAMRIK_FAKE_BROWSER));
        qputenv("FAKE_BROWSER_LOG", argLog.toUtf8());
        qputenv("FAKE_BROWSER_BYTES", "1000");
        putTemplate(QStringLiteral("tax"), QStringLiteral("TAX {{invoiceNumber}}"));
        putTemplate(QStringLiteral("normal"), QStringLiteral("NORMAL {{invoiceNumber}}"));
        printing.printers = {kOffice, kFront};
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so variables left set would reach tests
        // that run later.
        qunsetenv("FAKE_BROWSER_LOG");
        qunsetenv("FAKE_BROWSER_BYTES");
        A4Test::TearDown();
    }
    bool browserRan() const { return QFile::exists(argLog); }
    QString pageGiven() const
    {
        QFile page(argLog + QStringLiteral(".html"));
        return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
    }
    // value() gives a default-built job for an index past the end instead of asserting, so tests
    // that depend on a job being there check the number of jobs as well.
    std::optional<InstalledPrinter> printedOn(int job) const { return printing.jobs.value(job).printer; }
    // Builds a new A4Printer for each call, so a printer remembered between two calls must be held
    // outside the object.
    bool print(const QString &printerName)
    {
        A4Printer printer(A4Format::simplified, printerName, &printing);
        return await(printer.layoutPdfDoc(QByteArray("%PDF-1.4"), QStringLiteral("فاتورة 7")));
    }
};

// Compares only the url, so a changed default flag does not make it another printer. An empty
// optional, meaning the dialog, matches nothing.
bool samePrinter(const std::optional<InstalledPrinter> &a, const InstalledPrinter &b)
{
    return a && a->url == b.url;
}

} // namespace

// The tax template needs both a receipt with tax enabled and the simplified format; either one
// missing leads to the normal template. The page must equal the filled template with the content
// policy applied, character for character.
TEST_F(A4PrinterTest, TheInvoiceKindChoosesTheTemplate)
{
    ReceiptData plain = sampleReceipt();
    plain.taxEnabled = false;
    struct Case {
        const char *name;
        ReceiptData data;
        A4Format format;
        const char *page;
    };
    const QList<Case> cases{{"tax invoice, simplified", sampleReceipt(), A4Format::simplified, "TAX INV-2026-0042"},
                            {"tax invoice, normal", sampleReceipt(), A4Format::normal, "NORMAL INV-2026-0042"},
                            {"not a tax invoice", plain, A4Format::simplified, "NORMAL INV-2026-0042"}};
    for (const Case &c : cases) {
        A4Printer printer(c.format, QString(), &printing);
        const std::optional<QByteArray> pdf = await(printer.renderPdf(c.data));
        ASSERT_TRUE(pdf) << c.name;
        EXPECT_TRUE(pdf->startsWith("%PDF-")) << c.name;
        EXPECT_EQ(pageGiven(), withContentPolicy(QString::fromLatin1(c.page))) << c.name;
    }
}

TEST_F(A4PrinterTest, AMissingTemplateSetsTheFlagWithoutABrowserAndTheNextRenderClearsIt)
{
    LogCapture log;
    A4Printer printer(A4Format::simplified, QString(), &printing);
    // The first of two ways to lack a template: no cache at all. Further down the cache is back
    // but the file for the normal kind has been removed.
    globalTemplateCache = nullptr;
    EXPECT_EQ(await(printer.renderPdf(sampleReceipt())), std::nullopt);
    EXPECT_TRUE(A4Printer::needsTemplate);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[A4] no cached template (tax) — needs one online fetch first")));

    globalTemplateCache = cache.get();
    QFile::remove(QDir(TemplateCache::defaultDir()).filePath(QStringLiteral("normal.html")));
    A4Printer normal(A4Format::normal, QString(), &printing);
    EXPECT_EQ(await(normal.renderPdf(sampleReceipt())), std::nullopt);
    EXPECT_TRUE(A4Printer::needsTemplate);
    EXPECT_TRUE(
        log.lines().contains(QStringLiteral("[A4] no cached template (normal) — needs one online fetch first")));
    EXPECT_FALSE(browserRan());
    // Without a PDF the receipt is not printed: the result is false and no job reaches the
    // service.
    EXPECT_FALSE(await(normal.printReceipt(sampleReceipt(), true)));
    EXPECT_TRUE(printing.jobs.isEmpty());

    // A template that does not parse: no PDF, and the flag tells of the latest render, not an earlier one.
    putTemplate(QStringLiteral("tax"), QStringLiteral("{{#items}}unclosed"));
    EXPECT_EQ(await(printer.renderPdf(sampleReceipt())), std::nullopt);
    // The render before this one left the flag true, so false shows that a render resets it even
    // when it then fails for another reason.
    EXPECT_FALSE(A4Printer::needsTemplate);
    EXPECT_EQ(log.lines().filter(QStringLiteral("[A4] render فشل: ")).size(), 1);
    EXPECT_FALSE(browserRan());

    putTemplate(QStringLiteral("tax"), QStringLiteral("TAX"));
    // Set by hand to stand for an earlier missing template; the successful render has to clear it.
    A4Printer::needsTemplate = true;
    EXPECT_TRUE(await(printer.renderPdf(sampleReceipt())));
    EXPECT_FALSE(A4Printer::needsTemplate);
}

TEST_F(A4PrinterTest, WithoutABrowserThereIsNoPdf)
{
    useBrowser(scratch.filePath(QStringLiteral("no-browser")));
    LogCapture log;
    A4Printer printer(A4Format::simplified, QString(), &printing);
    EXPECT_EQ(await(printer.renderPdf(sampleReceipt())), std::nullopt);
    EXPECT_FALSE(A4Printer::needsTemplate);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[A4] HTML→PDF unavailable (no Edge/Chrome?)")});
}

TEST_F(A4PrinterTest, AReceiptPrintsItsInvoiceUnderItsTitle)
{
    A4Printer printer(A4Format::simplified, QString(), &printing);
    ASSERT_TRUE(await(printer.printReceipt(sampleReceipt(), true)));
    ASSERT_EQ(printing.jobs.size(), 1);
    // No printer name was given, so the job goes to the default, kFront.
    EXPECT_TRUE(samePrinter(printedOn(0), kFront));
    EXPECT_EQ(printing.jobs[0].documentName, QStringLiteral("فاتورة INV-2026-0042"));
    EXPECT_EQ(printing.jobs[0].pdf.size(), 1000);
}

TEST_F(A4PrinterTest, ThePrinterIsFoundByNameOrIdentifierElseTheDefaultElseTheDialog)
{
    struct Case {
        const char *name;
        QString printerName;
        QList<InstalledPrinter> installed;
        std::optional<InstalledPrinter> expected; // none: the dialog
    };
    // The same url as kOffice but marked default, so that two defaults compete and list order
    // decides.
    const InstalledPrinter officeDefault{kOffice.url, kOffice.name, true};
    const QList<Case> cases{
        {"no name, a default", QString(), {kOffice, kFront}, kFront},
        {"display name", QStringLiteral("Office Laser"), {kOffice, kFront}, kOffice},
        {"identifier", QStringLiteral("ipp://office"), {kOffice, kFront}, kOffice},
        {"names compare exactly", QStringLiteral("office laser"), {kOffice, kFront}, kFront},
        {"removed printer, a default", QStringLiteral("Gone"), {kOffice, kFront}, kFront},
        {"removed printer, no default", QStringLiteral("Gone"), {kOffice}, std::nullopt},
        {"no printers", QString(), {}, std::nullopt},
        {"first default in order", QString(), {officeDefault, kFront}, officeDefault},
    };
    for (const Case &c : cases) {
        // The choice is kept across A4Printer objects. Without this the second "Gone" row would
        // reuse kFront from the row before and never reach the dialog.
        A4Printer::forgetResolvedPrinter();
        printing.jobs.clear();
        printing.printers = c.installed;
        EXPECT_TRUE(print(c.printerName)) << c.name;
        ASSERT_EQ(printing.jobs.size(), 1) << c.name;
        EXPECT_EQ(printing.jobs[0].documentName, QStringLiteral("فاتورة 7")) << c.name;
        if (c.expected)
            EXPECT_TRUE(samePrinter(printedOn(0), *c.expected)) << c.name;
        else
            EXPECT_FALSE(printedOn(0)) << c.name << ": the dialog";
    }
}

// Follows the number of listings: one for the first print, still one while the kept printer is
// reused, two after a new name, still two when the direct print fails, and three on the print
// after that failure.
TEST_F(A4PrinterTest, TheResolvedPrinterIsKeptUntilADirectPrintFails)
{
    EXPECT_TRUE(print(QString()));
    // A fresh look-up would now find no default and open the dialog, so a job on kFront proves
    // that the kept printer was used.
    printing.printers = {kOffice, {kFront.url, kFront.name, false}}; // the system's default changed
    EXPECT_TRUE(print(QString()));
    EXPECT_EQ(printing.listCalls, 1);
    EXPECT_TRUE(samePrinter(printedOn(1), kFront));

    EXPECT_TRUE(print(QStringLiteral("Office Laser"))); // another name is resolved again
    EXPECT_EQ(printing.listCalls, 2);
    EXPECT_TRUE(samePrinter(printedOn(2), kOffice));

    printing.directOutcome = false;
    EXPECT_FALSE(print(QStringLiteral("Office Laser")));
    // The failing print still used the kept printer; the failure only makes the next print list
    // again.
    EXPECT_EQ(printing.listCalls, 2);
    printing.directOutcome = true;
    EXPECT_TRUE(print(QStringLiteral("Office Laser")));
    EXPECT_EQ(printing.listCalls, 3);
}

TEST_F(A4PrinterTest, AListingThatFailsOrIsTooSlowOpensTheDialog)
{
    LogCapture log;
    printing.listFails = true;
    EXPECT_TRUE(print(QString()));
    EXPECT_FALSE(printedOn(0));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[A4] listPrinters فشل: no print system")});

    printing.listFails = false;
    // The listing takes 400 ms against a limit of 50 ms, so it is given up long before it answers.
    printing.listDelay = std::chrono::milliseconds(400);
    A4Printer printer(A4Format::simplified, QString(), &printing);
    printer.setListPrintersTimeout(std::chrono::milliseconds(50));
    printing.dialogOutcome = false; // the cashier cancels the dialog
    EXPECT_FALSE(await(printer.layoutPdfDoc(QByteArray("%PDF-1.4"), QStringLiteral("فاتورة 8"))));
    // A cancelled dialog is recorded as a job too, though the print returns false.
    ASSERT_EQ(printing.jobs.size(), 2);
    EXPECT_FALSE(printedOn(1));
    // One line from the listing that failed and one from the listing that timed out.
    EXPECT_EQ(log.lines().filter(QStringLiteral("[A4] listPrinters فشل: ")).size(), 2);
    // A listing that was given up can still be running and using the fake, which is destroyed with
    // the fixture, so the test waits until every listing has ended.
    ASSERT_TRUE(test::waitUntil([&] { return printing.listsEnded == printing.listCalls; }));
}

TEST_F(A4PrinterTest, APrintServiceThatThrowsOrIsMissingGivesFalse)
{
    LogCapture log;
    printing.printFails = true;
    EXPECT_FALSE(print(QString()));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[A4] print فشل: spooler gone")));

    // No service at all also gives false and a log line, not a crash.
    A4Printer without(A4Format::simplified, QString(), nullptr);
    EXPECT_FALSE(await(without.layoutPdfDoc(QByteArray("%PDF-1.4"), QStringLiteral("x"))));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[A4] print فشل: no PDF printing service")));
}
