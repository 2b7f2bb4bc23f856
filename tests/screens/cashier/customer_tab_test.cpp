/*
 * Runs the cashier's customer tab against a test back office and checks what its clicks leave in
 * the cart. The fixture stores two active wallets, refreshes the controller and then builds the
 * tab, so the rows come from loaded customers. Picking a row sets the cart's customer at once,
 * while the wallet comes from a later request. Tests therefore wait on the cart or on the request
 * count, and use delayed or failing answers to check that a stale or missing wallet never reaches
 * the cart.
 */
#include "screens/cashier/customer_tab.h"

#include "core/screen_text.h"
#include "screens/cashier/cashier_window_fixture.h"
#include "support/wait.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace tamrik;
using namespace tamrik::test;

namespace {

class CustomerTabTest : public CashierWindowTest
{
protected:
    // The tab gets this object's address through setCart, so a test reads the very cart that the
    // tab writes to.
    CartState cart;
    CustomerTab *tab = nullptr;

    void SetUp() override
    {
        // The base runs first: the back office, controller and host used below are its members,
        // not this class's.
        CashierWindowTest::SetUp();
        // Starts from an empty collection, so mem-a and mem-b are the only wallets a look-up can
        // find.
        office.setCollection(TestBackOffice::kMemberships, {});
        addWallet(QStringLiteral("mem-a"), QStringLiteral("cus-001"), 50);
        addWallet(QStringLiteral("mem-b"), QStringLiteral("cus-002"), 80);
        await(pos->refresh());
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // null tab.
        ASSERT_GE(pos->customers().size(), 2);
        tab = new CustomerTab(scope(), host);
        auto *layout = new QVBoxLayout(host);
        layout->addWidget(tab);
        tab->setCart(&cart);
        tab->show();
    }
    // The tests tell wallets apart by id and never read the balance; customerId ties a wallet to
    // the row that is clicked.
    void addWallet(const QString &id, const QString &customerId, double balance)
    {
        office.addRecord(TestBackOffice::kMemberships, {{QStringLiteral("id"), id},
                                                        {QStringLiteral("customerId"), customerId},
                                                        {QStringLiteral("status"), QStringLiteral("active")},
                                                        {QStringLiteral("walletBalance"), balance}});
    }
    // Ids of the rows the filter has left, in the order of the child widgets. The prefix
    // "customerRow_" has 12 characters, so mid(12) turns "customerRow_cus-001" into "cus-001".
    QStringList rowIds()
    {
        QStringList ids;
        for (QWidget *w : tab->findChildren<QWidget *>())
            if (w->objectName().startsWith(QLatin1String("customerRow_")) && !w->isHidden())
                ids.append(w->objectName().mid(12));
        return ids;
    }
    QWidget *row(const QString &id) { return named(QStringLiteral("customerRow_") + id); }
    // Counts look-ups made, which lets a test tell an answer that was dropped from a request that
    // was never sent.
    int walletRequests() { return office.requestCount("GET", QStringLiteral("/crm/memberships/active")); }
};

TEST_F(CustomerTabTest, TheSearchTakesTheFocusAndFoldsNamesAndPhones)
{
    EXPECT_EQ(QApplication::focusWidget(), named(QStringLiteral("customerSearch")));
    EXPECT_EQ(rowIds().size(), pos->customers().size());
    auto *search = named<QLineEdit>(QStringLiteral("customerSearch"));
    struct Case {
        QString typed;
        QStringList ids;
    };
    // The first case folds to 055987, which only the phone of cus-002 contains. The last is the
    // start of 0551234567, the phone of cus-001. The second needs both trimming and case folding.
    const QList<Case> cases{
        {QStringLiteral("٠٥٥٩٨٧"), {QStringLiteral("cus-002")}}, // Arabic-Indic digits find ASCII ones
        {QStringLiteral("  SARAH "), {QStringLiteral("cus-002")}},
        {QStringLiteral("مُحمّد"), {QStringLiteral("cus-001")}}, // diacritics are ignored
        {QStringLiteral("0551234"), {QStringLiteral("cus-001")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // One field serves all cases, so the new text has to replace what the case before left
        // there.
        typeInto(search, c.typed);
        EXPECT_EQ(rowIds(), c.ids);
        EXPECT_TRUE(named(QStringLiteral("noCustomers"))->isHidden());
    }
    typeInto(search, QStringLiteral("nobody"));
    EXPECT_TRUE(rowIds().isEmpty());
    EXPECT_FALSE(named(QStringLiteral("noCustomers"))->isHidden());

    // The query belongs to the tab: it survives a switch to another ticket.
    CartState other;
    tab->setCart(&other);
    EXPECT_EQ(search->text(), QStringLiteral("nobody"));
    // The tab outlives the local cart, so it is pointed back at the fixture's cart before the
    // other one goes out of scope.
    tab->setCart(&cart);
}

TEST_F(CustomerTabTest, AttachingSetsTheCustomerAtOnceAndTheWalletWhenItArrives)
{
    QSignalSpy attached(tab, &CustomerTab::attached);
    clickWidget(row(QStringLiteral("cus-001")));
    EXPECT_EQ(attached.count(), 1);
    ASSERT_TRUE(cart.customer());
    EXPECT_EQ(cart.customer()->id, QStringLiteral("cus-001"));
    EXPECT_FALSE(cart.membership()); // not yet
    // The answer can only come in while events are processed, hence a wait here where the customer
    // could be read directly.
    ASSERT_TRUE(test::waitUntil([&] { return bool(cart.membership().has_value()); }, kSlowMachineMs))
        << "cart.membership().has_value()";
    EXPECT_EQ(cart.membership()->id, QStringLiteral("mem-a"));
    // Checks the query itself, since the right wallet could also have been picked from an
    // unfiltered list.
    EXPECT_EQ(office.requests("GET", QStringLiteral("/crm/memberships/active"))
                  .first()
                  .queryValue(QStringLiteral("customerId")),
              QStringLiteral("cus-001"));

    auto *card = named(QStringLiteral("attachedCustomer"));
    EXPECT_FALSE(card->isHidden());
    EXPECT_EQ(named<QLabel>(QStringLiteral("attachedCustomerName"))->text(), cart.customer()->name);
    EXPECT_EQ(withoutBidiMarks(named<QLabel>(QStringLiteral("attachedCustomerPhone"))->text()),
              QStringLiteral("0551234567"));

    // Removing clears the wallet along with the customer. The card is hidden and not destroyed, so
    // the pointer taken above stays usable.
    clickWidget(named(QStringLiteral("removeCustomer")));
    EXPECT_FALSE(cart.customer());
    EXPECT_FALSE(cart.membership());
    EXPECT_TRUE(card->isHidden());
    EXPECT_EQ(attached.count(), 1); // removing stays on the tab
}

TEST_F(CustomerTabTest, OnlyTheLastPickedCustomersWalletIsKept)
{
    // A's answer comes late, after B's.
    office.setFault(QStringLiteral("/crm/memberships/active"), BackOfficeFault::delayed(250).only(1));
    // Only the first look-up, the one for cus-001, is held back by 250 ms, so the answer for
    // cus-002 overtakes it.
    clickWidget(row(QStringLiteral("cus-001")));
    clickWidget(row(QStringLiteral("cus-002")));
    EXPECT_EQ(cart.customer()->id, QStringLiteral("cus-002"));
    // Both look-ups must have gone out; otherwise the test would pass without any race between
    // them.
    ASSERT_TRUE(test::waitUntil([&] { return (walletRequests()) == (2); }, kSlowMachineMs)) << "walletRequests() == 2";
    ASSERT_TRUE(test::waitUntil([&] { return bool(cart.membership().has_value()); }, kSlowMachineMs))
        << "cart.membership().has_value()";
    EXPECT_EQ(cart.membership()->id, QStringLiteral("mem-b"));
    // 400 ms outlasts the 250 ms delay, so the checks below run after both answers.
    spinFor(400); // A's late answer arrives and is dropped
    ASSERT_TRUE(cart.membership());
    EXPECT_EQ(cart.membership()->id, QStringLiteral("mem-b"));
}

TEST_F(CustomerTabTest, RemovingWhileTheWalletLoadsAttachesNoWallet)
{
    office.setFault(QStringLiteral("/crm/memberships/active"), BackOfficeFault::delayed(200).only(1));
    clickWidget(row(QStringLiteral("cus-001")));
    clickWidget(named(QStringLiteral("removeCustomer")));
    spinFor(400);
    // The one request shows that a look-up was under way, so the missing wallet means its answer
    // was ignored after the removal.
    EXPECT_EQ(walletRequests(), 1);
    EXPECT_FALSE(cart.customer());
    EXPECT_FALSE(cart.membership());
}

TEST_F(CustomerTabTest, AFailedWalletLookUpAttachesNoWallet)
{
    office.setFault(QStringLiteral("/crm/memberships/active"), BackOfficeFault::withStatus(500, R"({"message":"x"})"));
    clickWidget(row(QStringLiteral("cus-001")));
    ASSERT_TRUE(test::waitUntil([&] { return (walletRequests()) == (1); }, kSlowMachineMs)) << "walletRequests() == 1";
    // The request is counted before its answer has surely been handled; this leaves time for the
    // error to arrive.
    spinFor(100);
    // A failed look-up costs only the wallet: the customer stays attached.
    EXPECT_EQ(cart.customer()->id, QStringLiteral("cus-001"));
    EXPECT_FALSE(cart.membership());
}

TEST_F(CustomerTabTest, AddCustomerOpensTheFormAndAttachesTheSavedCustomer)
{
    QSignalSpy attached(tab, &CustomerTab::attached);
    clickWidget(named(QStringLiteral("addCustomer")));
    ASSERT_TRUE(waitUntil([&] { return !dialogs().isEmpty(); }, kSlowMachineMs));
    typeInto(named<QLineEdit>(QStringLiteral("custName")), QStringLiteral("Hala"));
    typeInto(named<QLineEdit>(QStringLiteral("custPhone")), QStringLiteral("0540000000"));
    clickWidget(named(QStringLiteral("custSave")));
    // Saving goes through the back office, so the signal is awaited; by then the cart must already
    // hold the new customer.
    ASSERT_TRUE(test::waitUntil([&] { return (attached.count()) == (1); }, kSlowMachineMs)) << "attached.count() == 1";
    ASSERT_TRUE(cart.customer());
    EXPECT_EQ(cart.customer()->name, QStringLiteral("Hala"));
    EXPECT_EQ(cart.customer()->phone, QStringLiteral("0540000000"));
    ASSERT_TRUE(test::waitUntil([&] { return (walletRequests()) == (1); }, kSlowMachineMs)) << "walletRequests() == 1";
    // The refreshed list shows the new customer too.
    EXPECT_NE(row(cart.customer()->id), nullptr);
}

TEST_F(CustomerTabTest, AFormClosedWithoutSavingChangesNothing)
{
    QSignalSpy attached(tab, &CustomerTab::attached);
    clickWidget(named(QStringLiteral("addCustomer")));
    ASSERT_TRUE(waitUntil([&] { return !dialogs().isEmpty(); }, kSlowMachineMs));
    clickWidget(named(QStringLiteral("custCancel")));
    ASSERT_TRUE(test::waitUntil([&] { return bool(dialogs().isEmpty()); }, kSlowMachineMs)) << "dialogs().isEmpty()";
    // Gives a late signal the chance to show up before its absence is checked.
    spinFor(30);
    EXPECT_EQ(attached.count(), 0);
    EXPECT_FALSE(cart.customer());
}

} // namespace

TEST_F(CustomerTabTest, AHugeNameIsCutBeforeItIsShown)
{
    const QString huge = QStringLiteral("عميل ") + QString(200000, QLatin1Char('x'));
    office.addRecord(TestBackOffice::kCustomers,
                     {{QStringLiteral("id"), QStringLiteral("cus-huge")}, {QStringLiteral("name"), huge}});
    await(pos->refresh());
    QWidget *huged = row(QStringLiteral("cus-huge"));
    // The tab was built before this refresh, so a row here also shows that the list follows the
    // controller.
    ASSERT_TRUE(huged);
    const QList<QLabel *> rowLabels = huged->findChildren<QLabel *>();
    ASSERT_FALSE(rowLabels.isEmpty());
    // Every label in the row is held to the limit, with room for one character beyond it.
    for (const QLabel *label : rowLabels)
        EXPECT_LE(label->text().size(), kScreenTextLimit + 1);
    clickWidget(huged);
    const QString shown = named<QLabel>(QStringLiteral("attachedCustomerName"))->text();
    // The start of the name survives, so the cut is made at the end.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("عميل x")));
    EXPECT_LE(shown.size(), kScreenTextLimit + 1);
}
