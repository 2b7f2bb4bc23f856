/*
 * Opens pages and dialogs on behalf of a host widget, which is also where the page stack is looked
 * up. Pages are built here and go through push, while dialogs and the update prompt are coroutines
 * given to startDetached. The caller gets no result back either way.
 */
#include "screens/cashier/pos_navigation.h"

#include "components/page_stack.h"
#include "core/detached_task.h"
#include "engine/log.h"
#include "models/sale.h"
#include "screens/backoffice/failed_sales_screen.h"
#include "screens/backoffice/return_create_screen.h"
#include "screens/backoffice/sale_details_screen.h"
#include "screens/backoffice/sales_screen.h"
#include "screens/backoffice/shifts_screen.h"
#include "screens/cashier/checkout/checkout_page.h"
#include "screens/cashier/home_screen.h"
#include "screens/cashier/shift_dialogs.h"
#include "screens/cashier/update_prompt.h"
#include "screens/display/customer_display_settings_screen.h"
#include "screens/printing/printer_settings_screen.h"

namespace tamrik {

namespace {

const QString kArea = QStringLiteral("[pos]");

// The pages arrive without a parent, so this settles what becomes of them: handed to the host's
// stack, or deleted when there is none. Callers must not use the page afterwards.
void push(QWidget *host, QWidget *page)
{
    if (PageStack *stack = PageStack::of(host)) {
        stack->push(page);
        return;
    }
    logLine(QStringLiteral("[pos] no page stack to open a page on"));
    delete page;
}

} // namespace

void openCheckout(QWidget *host, PosScope scope, CartState &cart)
{
    // The cart goes in by reference and this call does not wait for the checkout, so the cart must
    // stay alive while the dialog works on it.
    startDetached(showCheckoutDialog(host, scope, cart), kArea);
}

void openOpenShiftDialog(QWidget *host, PosScope scope)
{
    startDetached(showOpenShiftDialog(host, scope), kArea);
}

void openCloseShiftDialog(QWidget *host, PosScope scope)
{
    startDetached(showCloseShiftDialog(host, scope), kArea);
}

void openHome(QWidget *host, PosScope scope)
{
    push(host, new HomeScreen(scope));
}

void openCustomerDisplaySettings(QWidget *host, PosScope scope)
{
    push(host, new CustomerDisplaySettingsScreen(scope));
}

void openPrinterSettings(QWidget *host, PosScope scope)
{
    // Checked before the page is built, so PrinterSettingsScreen is not created without a manager.
    if (!scope.printers) {
        logLine(QStringLiteral("[pos] no printer manager to set up"));
        return;
    }
    push(host, new PrinterSettingsScreen(scope));
}

void openSales(QWidget *host, PosScope scope)
{
    push(host, new SalesScreen(scope));
}

void openShifts(QWidget *host, PosScope scope)
{
    push(host, new ShiftsScreen(scope));
}

void openFailedSales(QWidget *host, PosScope scope)
{
    push(host, new FailedSalesScreen(scope));
}

void openSaleDetails(QWidget *host, PosScope scope, const Sale &sale)
{
    // Only the id and the invoice number of the sale go to the page, not the rest of what the
    // caller holds.
    push(host, new SaleDetailsScreen(scope, sale.id, sale.invoiceNumber));
}

void openReturnCreate(QWidget *host, PosScope scope, const QString &saleId, const QString &invoiceNumber)
{
    auto *page = new ReturnCreateScreen(scope, saleId);
    // Set before the push, so the page already has its number when it is shown.
    page->setInvoiceNumber(invoiceNumber);
    push(host, page);
}

void startUpdatePrompt(QWidget *host)
{
    // Its failures go to the process-wide hook, as every uncaught asynchronous error does.
    startDetached(checkAndPromptUpdate(host), kUncaughtPrefix);
}

} // namespace tamrik
