/*
 * Follows calls made on a ManagerPosPrinting through a real PrinterManager down to the backend
 * that would print. The backend only notes the invoice number and the drawer flag and reports
 * success, so the test can compare what was asked with what arrived. Preferences live in a
 * temporary directory that goes away with the test.
 */
#include "printing/manager_pos_printing.h"

#include "core/preferences.h"
#include "printing/a4_printer.h"
#include "printing/printer_manager.h"

#include "support/async.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamrik;
using tamrik::test::await;

namespace {

class RecordingBackend : public PrinterService
{
public:
    QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) override
    {
        seen.append({data.invoiceNumber, openDrawer});
        co_return true;
    }
    QList<std::pair<QString, bool>> seen;
};

TEST(ManagerPosPrintingTest, ControllerCallsReachTheManager)
{
    QTemporaryDir dir;
    Preferences store(dir.filePath(QStringLiteral("preferences.json")));
    auto backend = std::make_shared<RecordingBackend>();
    SecondaryPrinterConfig kitchen;
    kitchen.enabled = true;
    PrinterSettings settings;
    settings.openDrawer = true;
    // The factory ignores the settings it gets and returns the same object for the main and the
    // kitchen printer, so all three prints land in one list in call order.
    PrinterManager manager(settings, kitchen, store, [backend](const PrinterSettings &) { return backend; });
    ManagerPosPrinting printing(manager);

    ReceiptData r;
    r.invoiceNumber = QStringLiteral("INV-1");
    EXPECT_TRUE(await(printing.printReceipt(r, true)));
    EXPECT_TRUE(await(printing.printA4Dispatch(r))); // thermal: a receipt without the drawer
    EXPECT_TRUE(await(printing.printKitchenTicket(QDateTime::currentDateTime(), QStringLiteral("INV-1"), {},
                                                  QStringLiteral("محلي"), QStringLiteral("تمريك"), std::nullopt)));
    // The drawer flags must read true, false, false: settings.openDrawer is on, yet only the
    // receipt that asked for the drawer opens it.
    ASSERT_EQ(backend->seen.size(), 3);
    EXPECT_TRUE(backend->seen[0].second);
    EXPECT_FALSE(backend->seen[1].second);
    EXPECT_FALSE(backend->seen[2].second);
    EXPECT_TRUE(printing.settings().openDrawer);
    EXPECT_TRUE(printing.isNative());

    // No template is cached in this build: no PDF, and the flag tells the screens why.
    A4Printer::needsTemplate = false;
    r.taxEnabled = true;
    r.taxNumber = QStringLiteral("3000");
    EXPECT_FALSE(await(printing.renderInvoicePdf(r)));
    EXPECT_TRUE(A4Printer::needsTemplate);
}

} // namespace
