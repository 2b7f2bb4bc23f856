#pragma once
// Every page of the program, each shown in turn in the cashier's window over the test back office: the
// selling screen, a product's options, the checkout page, the sign-in form, the cashier's pages, the back office's
// modules as the hub opens them, a sale's details with its return, and the customer relations pages. An administrator
// is signed in, so every action shows.
#include "screens/cashier/pos_screen_fixture.h"

#include "components/pickers.h"
#include "components/window_overlay.h"
#include "screens/backoffice/failed_sales_screen.h"
#include "screens/backoffice/return_create_screen.h"
#include "screens/backoffice/sale_details_screen.h"
#include "screens/backoffice/shifts_screen.h"
#include "screens/cashier/home_routes.h"
#include "screens/cashier/home_screen.h"
#include "screens/cashier/login_screen.h"
#include "screens/crm/appointments_screen.h"
#include "screens/crm/follow_ups_screen.h"
#include "screens/crm/leads_screen.h"
#include "screens/crm/memberships_screen.h"
#include "screens/display/customer_display_settings_screen.h"
#include "screens/printing/printer_settings_screen.h"
#include "support/auth_state_probe.h"

#include <QDialog>
#include <QPushButton>

#include <functional>

namespace tamrik::test {

class EveryPageTest : public PosScreenTest
{
protected:
    using PageVisitor = std::function<void(QWidget *)>;

    Pickers &pickers = Pickers::inWindow();

    PosScope scopeOf() { return PosScope{pos.get(), auth.get(), &display, locale.get(), &printers}; }

    // Signs in, opens the selling screen in the language given and hands every page to inside while it shows.
    void visitEveryPage(const QString &language, const PageVisitor &inside)
    {
        signIn();
        AuthStateProbe::holdUser(*auth, HeldAuth::user(QStringLiteral("admin")));
        open({1280, 720}, language);
        settleLoads();

        if (inside)
            inside(screen);
        visitDialogOf(QStringLiteral("productCard_prd-001"), QStringLiteral("modifierPicker"), inside);
        // The checkout page over the selling screen, for a ticket of one line in an open shift.
        ASSERT_EQ(await(pos->openShift(100)), std::nullopt);
        screen->currentCart()->add(pos->products().constFirst());
        settle();
        visitDialogOf(QStringLiteral("paymentButton"), QStringLiteral("checkoutPage"), inside);
        visit(new LoginScreen(*auth, *locale), inside);
        visit(new HomeScreen(scopeOf()), inside);
        visit(new ShiftsScreen(scopeOf()), inside);
        visit(new FailedSalesScreen(scopeOf()), inside);
        visit(new PrinterSettingsScreen(scopeOf()), inside);
        visit(new CustomerDisplaySettingsScreen(scopeOf()), inside);
        for (auto it = homeRoutes().cbegin(); it != homeRoutes().cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            visit(it.value()(scopeOf()), inside);
        }
        visitSaleAndItsReturn(inside);
        visit(new FollowUpsScreen(scopeOf(), pickers), inside);
        visit(new AppointmentsScreen(scopeOf(), pickers), inside);
        visit(new MembershipsScreen(scopeOf(), pickers), inside);
        visit(new LeadsScreen(scopeOf(), pickers), inside);
    }

    // Pushes the page, lets its loads answer and its deferred work run, and goes back.
    void visit(QWidget *page, const PageVisitor &inside = {})
    {
        const QPointer<QWidget> shown(page);
        stack->push(page);
        settleLoads();
        if (inside && shown)
            inside(shown);
        if (shown)
            stack->pop(shown);
        settle();
        EXPECT_TRUE(shown.isNull());
    }
    void settleLoads()
    {
        settle();
        EXPECT_TRUE(waitUntil([&] { return pos.use_count() == 1; }, kSlowMachineMs)); // no request pending
        settle();
    }

private:
    // The dialog that a tap on the named control opens, handed to inside, then cancelled.
    void visitDialogOf(const QString &control, const QString &dialogName, const PageVisitor &inside)
    {
        SCOPED_TRACE(dialogName.toStdString());
        click(control);
        WindowOverlay *overlay = WindowOverlay::of(window.get());
        ASSERT_TRUE(waitUntil([&] { return !overlay->openDialogs().isEmpty(); }, kSlowMachineMs));
        const QPointer<QDialog> dialog = overlay->openDialogs().constLast();
        ASSERT_EQ(dialog->objectName(), dialogName);
        settleLoads();
        if (inside)
            inside(dialog);
        if (dialog)
            dialog->reject();
        settle();
    }

    // A sale's details, and its return opened from there as a cashier does.
    void visitSaleAndItsReturn(const PageVisitor &inside)
    {
        const QJsonObject sale =
            office.addRecord(TestBackOffice::kSales,
                             {{QStringLiteral("id"), QStringLiteral("s-read")},
                              {QStringLiteral("invoiceNumber"), QStringLiteral("INV-READ")},
                              {QStringLiteral("status"), QStringLiteral("paid")},
                              {QStringLiteral("paymentMethod"), QStringLiteral("cash")},
                              {QStringLiteral("totalAmount"), 23},
                              {QStringLiteral("createdAt"), QStringLiteral("2026-01-15T09:05:00.000Z")},
                              {QStringLiteral("items"),
                               QJsonArray{QJsonObject{{QStringLiteral("product"),
                                                       QJsonObject{{QStringLiteral("name"), QStringLiteral("Tea")}}},
                                                      {QStringLiteral("quantity"), 2},
                                                      {QStringLiteral("unitPrice"), 11.5},
                                                      {QStringLiteral("totalPrice"), 23}}}}});
        visit(new SaleDetailsScreen(scopeOf(), sale.value(QStringLiteral("id")).toString(),
                                    sale.value(QStringLiteral("invoiceNumber")).toString()),
              [&](QWidget *details) {
                  if (inside)
                      inside(details);
                  auto *createReturn = details->findChild<QPushButton *>(QStringLiteral("saleReturn"));
                  ASSERT_NE(createReturn, nullptr);
                  clickWidget(createReturn);
                  settleLoads();
                  auto *returnPage = qobject_cast<ReturnCreateScreen *>(stack->currentWidget());
                  ASSERT_NE(returnPage, nullptr);
                  if (inside)
                      inside(returnPage);
                  stack->pop(returnPage);
                  settle();
              });
    }
};

} // namespace tamrik::test
