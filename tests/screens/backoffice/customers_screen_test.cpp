/*
 * Exercises the customers list page in a cashier window: which roles may add, edit or suspend, how
 * cells read, how the search filters, and where the page's edges fall. A held sign-in supplies the
 * role, the test back office supplies customers and records requests, and pos->refresh() carries
 * its data to the page. Taps go through the window to a row's actions, dialogs and toasts are
 * polled for because they come later through the event loop, and the outcome is read from the
 * table's model or from the requests the office received.
 */
#include "screens/backoffice/customers_screen.h"

#include "components/page_title_bar.h"
#include "components/records_model.h"
#include "components/records_table.h"
#include "screens/cashier/customer_dialog.h"
#include "screens/cashier/pos_colors.h"
#include "support/auth_state_probe.h"
#include "support/contrast.h"
#include "support/review_shot.h"

#include "screens/cashier/cashier_window_fixture.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace tamrik {
namespace {

using test::await;

// Adds a controllable sign-in and one customers page at a time to the cashier window. The page
// keeps a pointer into auth, so it has to be gone before auth is.
class CustomersScreenTest : public test::CashierWindowTest
{
protected:
    std::unique_ptr<test::HeldAuth> auth;
    // Clears itself when the page is destroyed, so deleting through it again, or before any page
    // was opened, does nothing.
    QPointer<CustomersScreen> screen;

    void SetUp() override
    {
        test::CashierWindowTest::SetUp();
        auth = std::make_unique<test::HeldAuth>(*api, tokens);
    }
    void TearDown() override
    {
        // Goes before the base teardown, while the window, the scope's objects and the sign-in the
        // page points to still exist.
        delete screen;
        test::CashierWindowTest::TearDown();
    }
    CustomersScreen *open(const std::optional<QString> &role)
    {
        // The role is set before the page is built, so its first build already follows it; nullopt
        // stands for nobody signed in.
        auth->hold(role ? std::optional<AppUser>(test::HeldAuth::user(*role)) : std::nullopt);
        // A local copy of the scope, in which only the sign-in is swapped for the held one.
        PosScope s = scope();
        s.auth = &auth->state;
        screen = new CustomersScreen(s, host);
        screen->setGeometry(host->rect());
        screen->show();
        return screen;
    }
    RecordsTable *table() { return screen->table(); }
    QStringList column(int index)
    {
        QStringList out;
        // Read as display text because the Actions cell is made of several controls; it comes out
        // joined, as in "Edit · Suspend".
        for (const RecordRow &row : table()->model()->rows())
            out.append(row.at(index).displayText());
        return out;
    }
    // Gives -1 when no shown row has the name, which the waits below use to notice that a customer
    // has left the list.
    int rowOf(const QString &name) { return int(column(0).indexOf(name)); }
    QPushButton *addButton() { return screen->findChild<QPushButton *>(QStringLiteral("addCustomer")); }
    // Taps the i-th control of the Actions cell of a row, as a user would.
    void tapAction(int row, int action)
    {
        // The control's rectangle is in viewport coordinates, so its centre is mapped to the
        // window before the click. Column 5 holds the actions: for a manager 0 is Edit and 1 is
        // Suspend.
        QTableView *view = table()->tableView();
        test::clickWindowAt(window.get(),
                            view->viewport()->mapTo(window.get(), table()->actionRect(row, 5, action).center()));
    }
};

TEST_F(CustomersScreenTest, RightsComeFromTheRoleOnEveryBuild)
{
    await(pos->refresh());
    struct Case {
        std::optional<QString> role;
        bool add;
        QString actions;
    };
    // A cashier may add but gets no row actions, so adding and editing are separate rights.
    // Warehouse staff and nobody get neither.
    const QList<Case> cases{{QStringLiteral("cashier"), true, "—"},
                            {QStringLiteral("manager"), true, "Edit · Suspend"},
                            {QStringLiteral("admin"), true, "Edit · Suspend"},
                            {QStringLiteral("warehouse_staff"), false, "—"},
                            {std::nullopt, false, "—"}};
    for (const Case &c : cases) {
        // The earlier page has to go first: open() overwrites the pointer, and the old page would
        // stay in the window.
        delete screen;
        open(c.role);
        const std::string name = c.role.value_or(QStringLiteral("nobody")).toStdString();
        // A button that was never made and one that is hidden both count as no right to add.
        EXPECT_EQ(addButton() != nullptr && addButton()->isVisible(), c.add) << name;
        const QStringList actions = column(5);
        // Without rows the next comparison would match an empty list with an empty list and prove
        // nothing.
        ASSERT_FALSE(actions.isEmpty()) << name;
        EXPECT_EQ(actions, QStringList(actions.size(), c.actions)) << name;
    }
    // A sign-in change rebuilds with the new role.
    auth->hold(test::HeldAuth::user(QStringLiteral("cashier")));
    // The last case left a page with nobody signed in; that same page, not a new one, must now
    // show the cashier's rights.
    EXPECT_EQ(column(5).first(), QStringLiteral("—"));
    EXPECT_TRUE(addButton()->isVisible());
}

TEST_F(CustomersScreenTest, CellsAndSearch)
{
    // The gaps are deliberate: c2 has no email or credit limit and an empty phone, while c1 and c3
    // say nothing of isActive and must read as active.
    office.setCollection(TestBackOffice::kCustomers,
                         {QJsonObject{{"id", "c1"},
                                      {"name", "Sara"},
                                      {"phone", "0501234567"},
                                      {"email", "Sara@Example.com"},
                                      {"creditLimit", 1500}},
                          QJsonObject{{"id", "c2"}, {"name", "محمد"}, {"phone", ""}, {"isActive", false}},
                          QJsonObject{{"id", "c3"}, {"name", "Omar"}, {"phone", "0559"}}});
    await(pos->refresh());
    test::LanguageScope english(QStringLiteral("en"));
    open(QStringLiteral("cashier"));
    EXPECT_EQ(column(1), (QStringList{"0501234567", "—", "0559"}));
    EXPECT_EQ(column(2), (QStringList{"Sara@Example.com", "—", "—"}));
    EXPECT_EQ(column(3), (QStringList{"1,500.00", "0.00", "0.00"}));
    EXPECT_EQ(column(4), (QStringList{"Active", "Suspended", "Active"}));
    // Phone and email are marked left to right, so their characters keep their order on a
    // right-to-left page.
    EXPECT_TRUE(table()->model()->rows().at(0).at(1).leftToRight);
    EXPECT_TRUE(table()->model()->rows().at(0).at(2).leftToRight);

    // "050" finds Sara alone, since Omar's 0559 does not contain it, while "05" finds both.
    const QList<std::pair<QString, QStringList>> searches{{"   ", {"Sara", "محمد", "Omar"}},
                                                          {"050", {"Sara"}},
                                                          {"EXAMPLE.COM", {"Sara"}},
                                                          {" محم ", {"محمد"}},
                                                          {"05", {"Sara", "Omar"}}};
    for (const auto &[text, names] : searches) {
        table()->searchField()->setText(text);
        EXPECT_EQ(column(0), names) << text.toStdString();
    }
}

TEST_F(CustomersScreenTest, SuspendAsksAndOnlyAYesRemoves)
{
    await(pos->refresh());
    test::LanguageScope english(QStringLiteral("en"));
    open(QStringLiteral("manager"));
    // Kept to the end of the test, where the status is read at this same row if the customer is
    // still listed.
    const int row = rowOf(QStringLiteral("Sarah Johnson"));
    ASSERT_GE(row, 0);
    // Drops what the refresh sent, so the counts below cover the suspension alone.
    office.clearRequests();

    // Cancel, a tap beside the dialog: no.
    for (int way = 0; way < 2; ++way) {
        tapAction(row, 1);
        ASSERT_TRUE(test::waitUntil([&] { return dialogs().size() == 1; }, test::kSlowMachineMs));
        QDialog *dialog = dialogs().first();
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("confirmTitle"))->text(),
                  QStringLiteral("Suspend \"Sarah Johnson\"?"));
        if (way == 0)
            test::clickWidget(dialog->findChild<QPushButton *>(QStringLiteral("confirmCancel")));
        else
            test::clickWindowAt(window.get(), QPoint(5, 5));
        ASSERT_TRUE(test::waitUntil([&] { return dialogs().isEmpty(); }, test::kSlowMachineMs));
    }
    // A request that must not come cannot be waited for, so the loop runs a little longer to let a
    // stray one arrive before counting.
    test::spinFor(50);
    EXPECT_EQ(office.requestCount("DELETE", QStringLiteral("*")), 0);

    tapAction(row, 1);
    ASSERT_TRUE(test::waitUntil([&] { return dialogs().size() == 1; }, test::kSlowMachineMs));
    QPushButton *yes = dialogs().first()->findChild<QPushButton *>(QStringLiteral("confirmYes"));
    EXPECT_EQ(yes->text(), QStringLiteral("Suspend"));
    test::clickWidget(yes);
    ASSERT_TRUE(test::waitUntil([&] { return office.requestCount("DELETE", QStringLiteral("/customers/:id")) == 1; },
                                test::kSlowMachineMs));
    // The id in the path shows that the tapped row led to its own customer.
    EXPECT_EQ(office.requests("DELETE", QStringLiteral("/customers/:id")).first().path,
              QStringLiteral("/customers/cus-002"));
    // The controller reloads the list and the page follows; success shows no toast.
    ASSERT_TRUE(test::waitUntil(
        [&] { return rowOf(QStringLiteral("Sarah Johnson")) < 0 || column(4).at(row) == QStringLiteral("Suspended"); },
        test::kSlowMachineMs));
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(CustomersScreenTest, AFailedSuspensionIsAToastAndTheListStays)
{
    await(pos->refresh());
    test::LanguageScope english(QStringLiteral("en"));
    open(QStringLiteral("admin"));
    const QStringList before = column(0);
    // The toast expected below is this message without its leading "Exception: ".
    office.setFault("DELETE", QStringLiteral("/customers/:id"),
                    BackOfficeFault::withStatus(409, R"({"message":"Exception: customer has open invoices"})"));
    // Called directly, without a tap on the row; the confirmation still comes and has to be
    // answered.
    screen->_deactivate(pos->customers().first());
    ASSERT_TRUE(test::waitUntil([&] { return dialogs().size() == 1; }, test::kSlowMachineMs));
    test::clickWidget(dialogs().first()->findChild<QPushButton *>(QStringLiteral("confirmYes")));
    ASSERT_TRUE(test::waitUntil([&] { return !toasts().isEmpty(); }, test::kSlowMachineMs));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("customer has open invoices")});
    EXPECT_EQ(column(0), before);
}

TEST_F(CustomersScreenTest, AddAndEditOpenTheCustomerForm)
{
    await(pos->refresh());
    test::LanguageScope english(QStringLiteral("en"));
    open(QStringLiteral("manager"));
    test::clickWidget(addButton());
    ASSERT_TRUE(test::waitUntil([&] { return dialogs().size() == 1; }, test::kSlowMachineMs));
    // The cast gives null for another kind of dialog, so this also checks which one opened.
    auto *form = qobject_cast<CustomerDialog *>(dialogs().first());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->findChild<QLineEdit *>(QStringLiteral("custName"))->text().isEmpty());
    form->reject();
    // The form must be gone before the next one opens, or dialogs().first() could still be the old
    // one.
    ASSERT_TRUE(test::waitUntil([&] { return dialogs().isEmpty(); }, test::kSlowMachineMs));

    const int row = rowOf(QStringLiteral("Sarah Johnson"));
    tapAction(row, 0);
    ASSERT_TRUE(test::waitUntil([&] { return dialogs().size() == 1; }, test::kSlowMachineMs));
    form = qobject_cast<CustomerDialog *>(dialogs().first());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("custName"))->text(), QStringLiteral("Sarah Johnson"));
    form->findChild<QLineEdit *>(QStringLiteral("custName"))->setText(QStringLiteral("Sarah J."));
    form->_save();
    // The form's result is not read: the controller reloads and the page follows.
    ASSERT_TRUE(test::waitUntil([&] { return rowOf(QStringLiteral("Sarah J.")) == row; }, test::kSlowMachineMs));
}

// The add button and the table keep the page's inset from the window's sides, in both languages: the button's
// fill and the table's heading band, read from the drawn picture, stand at least 16 px inside.
TEST_F(CustomersScreenTest, TheAddButtonAndTheTableKeepThePageInset)
{
    const test::ThemeScope theme;
    await(pos->refresh());
    for (const QString &language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        useLanguage(language);
        // Direction is set on the host before the page is built, so both languages are measured in
        // their own layout.
        host->setLayoutDirection(language == QLatin1String("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        delete screen;
        open(QStringLiteral("manager"));
        ASSERT_TRUE(test::waitUntil([&] { return table()->model()->rows().size() > 0; }, test::kSlowMachineMs));
        test::spinFor(30);
        test::keepForReview(host, QStringLiteral("customers-inset-") + language);
        const QImage picture = screen->grab().toImage();
        // A point near the bottom left corner, taken as bare page; every other pixel is judged
        // against its colour.
        const QColor page = picture.pixelColor(2, picture.height() - 3);
        const auto inset = [&](QWidget *w) {
            // Placed in the page's coordinates, the same ones the picture's pixels are read with.
            const QRect box(w->mapTo(screen, QPoint()), w->size());
            // The widget's drawn ink: the first and last columns along its middle row that differ from the page.
            const int y = box.center().y();
            // Both edges move inwards until they meet ink. The first < last bounds stop them on a
            // widget drawn wholly in the page colour.
            int first = box.left(), last = box.right();
            while (first < last && picture.pixelColor(first, y) == page)
                ++first;
            while (last > first && picture.pixelColor(last, y) == page)
                --last;
            // The smaller of the two side gaps, so one check serves both directions. On a page
            // 1000 wide with ink from column 20 to 983, the gaps are 20 and 16, and the result is
            // 16.
            return std::min(first, screen->width() - 1 - last);
        };
        EXPECT_GE(inset(addButton()), 16) << language.toStdString() << ": the add button";
        QWidget *heading = table()->tableView()->horizontalHeader();
        EXPECT_GE(inset(heading), 16) << language.toStdString() << ": the table";
    }
}
} // namespace
} // namespace tamrik
