// Every page of the program built while a screen reader reads it: accessibility is on, and each
// accessibility event has the whole tree read again, from the application down, as an AT-SPI client does
// while a page is built. A page that hands accessibility a widget already deleted fails here under the
// address sanitizer.
#include "screens/cashier/pos_screen_fixture.h"

#include "components/pickers.h"
#include "screens/backoffice/failed_sales_screen.h"
#include "screens/backoffice/return_create_screen.h"
#include "screens/backoffice/sale_details_screen.h"
#include "screens/backoffice/shifts_screen.h"
#include "screens/cashier/home_routes.h"
#include "screens/cashier/home_screen.h"
#include "screens/crm/appointments_screen.h"
#include "screens/crm/follow_ups_screen.h"
#include "screens/crm/leads_screen.h"
#include "screens/crm/memberships_screen.h"
#include "screens/display/customer_display_settings_screen.h"
#include "screens/printing/printer_settings_screen.h"
#include "support/auth_state_probe.h"

#include <QAccessible>
#include <QPushButton>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <functional>

namespace tamrik::test {
namespace {

// The reader: while it lives, accessibility is active and every event has the tree read.
class TreeReader
{
public:
    TreeReader()
    {
        s_reader = this;
        QAccessible::installUpdateHandler(&TreeReader::onEvent);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    }
    ~TreeReader()
    {
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        s_reader = nullptr;
    }
    int events = 0;
    int reads = 0;

private:
    static void onEvent(QAccessibleEvent *event)
    {
        TreeReader *self = s_reader;
        if (!self || self->_reading)
            return;
        self->_reading = true;
        ++self->events;
        // What the bridge reads of the event itself, then what the client asks for.
        if (QAccessibleInterface *iface = event->accessibleInterface()) {
            self->readOne(iface);
            for (QAccessibleInterface *up = iface->parent(); up; up = up->parent())
                self->readOne(up);
        }
        self->readTree(QAccessible::queryAccessibleInterface(qApp));
        self->_reading = false;
    }
    void readOne(QAccessibleInterface *iface)
    {
        if (!iface || !iface->isValid())
            return;
        ++reads;
        (void)iface->text(QAccessible::Name);
        (void)iface->role();
        (void)iface->state();
        (void)iface->rect();
    }
    void readTree(QAccessibleInterface *iface)
    {
        if (!iface || !iface->isValid())
            return;
        readOne(iface);
        const int children = iface->childCount();
        for (int i = 0; i < children; ++i)
            readTree(iface->child(i));
    }

    static inline TreeReader *s_reader = nullptr;
    bool _reading = false;
};

class EveryPageReadAloudTest : public PosScreenTest
{
protected:
    Pickers &pickers = Pickers::inWindow();

    PosScope scopeOf() { return PosScope{pos.get(), auth.get(), &display, locale.get(), &printers}; }

    // Pushes the page, lets its loads answer and its deferred work run, and goes back.
    void visit(QWidget *page, const std::function<void(QWidget *)> &inside = {})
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
};

TEST_F(EveryPageReadAloudTest, EveryPageBuildsWhileTheTreeIsRead)
{
    TreeReader reader;
    signIn();
    AuthStateProbe::holdUser(*auth, HeldAuth::user(QStringLiteral("admin"))); // every action shows
    open();
    settleLoads();

    // The cashier's pages.
    visit(new HomeScreen(scopeOf()));
    visit(new ShiftsScreen(scopeOf()));
    visit(new FailedSalesScreen(scopeOf()));
    visit(new PrinterSettingsScreen(scopeOf()));
    visit(new CustomerDisplaySettingsScreen(scopeOf()));
    // The back office, its module pages as the hub opens them.
    for (auto it = homeRoutes().cbegin(); it != homeRoutes().cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        visit(it.value()(scopeOf()));
    }
    // A sale's details, and its return opened from there as a cashier does.
    const QJsonObject sale = office.addRecord(
        TestBackOffice::kSales, {{QStringLiteral("id"), QStringLiteral("s-read")},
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
              auto *createReturn = details->findChild<QPushButton *>(QStringLiteral("saleReturn"));
              ASSERT_NE(createReturn, nullptr);
              createReturn->click();
              settleLoads();
              auto *returnPage = qobject_cast<ReturnCreateScreen *>(stack->currentWidget());
              ASSERT_NE(returnPage, nullptr);
              stack->pop(returnPage);
              settle();
          });
    // Customer relations.
    visit(new FollowUpsScreen(scopeOf(), pickers));
    visit(new AppointmentsScreen(scopeOf(), pickers));
    visit(new MembershipsScreen(scopeOf(), pickers));
    visit(new LeadsScreen(scopeOf(), pickers));

    // The reader did read: events came and the tree was walked each time.
    EXPECT_GT(reader.events, 100);
    EXPECT_GT(reader.reads, 10 * reader.events);
}

} // namespace
} // namespace tamrik::test
