/*
 * Drives the customer form as a cashier would, by typing and clicking, and checks both the
 * requests that reach the test back office and the customer handed back to the caller. Each test
 * opens the form through a detached coroutine that writes its result into the fixture's outcome,
 * then waits on that outcome while events run. Creating, editing, refusal of a blank name, a
 * repeated save, a server failure and cancelling are covered. A test that opens the form more than
 * once must reset the outcome first.
 */
#include "screens/cashier/customer_dialog.h"

#include "screens/cashier/cashier_window_fixture.h"
#include "support/wait.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Keeps "closed" apart from "closed with a customer": done with no customer means the form was
// cancelled, while not done means it is still open.
struct Outcome {
    bool done = false;
    std::optional<Customer> customer;
};

// The scope and the existing customer are taken by value, so they live in the coroutine's frame
// while it is suspended. The host and out are plain pointers and must outlive the form. done is
// set last, so whoever sees it true can already read the customer.
QCoro::Task<void> runForm(QWidget *host, PosScope scope, std::optional<Customer> existing, Outcome *out)
{
    out->customer = co_await showCustomerDialog(host, scope, std::move(existing));
    out->done = true;
}

class CustomerDialogTest : public CashierWindowTest
{
protected:
    Outcome outcome;
    // Becomes null by itself if the dialog is deleted, so a test can ask whether the form still
    // exists.
    QPointer<QDialog> dialog;

    // Starts the form and returns once it is on screen, without waiting for it to close. The
    // newest dialog is taken, and its object name confirms that it is the customer form.
    void open(std::optional<Customer> existing = {})
    {
        startDetached(runForm(host, scope(), std::move(existing), &outcome));
        ASSERT_TRUE(waitUntil([&] { return !dialogs().isEmpty(); }, kSlowMachineMs));
        dialog = dialogs().constLast();
        ASSERT_EQ(dialog->objectName(), QStringLiteral("customerDialog"));
    }
    QLineEdit *field(const char *name) { return named<QLineEdit>(QLatin1String(name)); }
    QPushButton *button(const char *name) { return named<QPushButton>(QLatin1String(name)); }
    void save() { clickWidget(button("custSave")); }
    QList<LoggedRequest> sent(const QByteArray &method)
    {
        return office.requests(method, QStringLiteral("/customers"));
    }
};

TEST_F(CustomerDialogTest, ANewCustomerWithOnlyANameSendsNameCreditAndCountry)
{
    open();
    EXPECT_EQ(named<QLabel>(QStringLiteral("custTitle"))->text(), QStringLiteral("New customer"));
    EXPECT_EQ(field("custCredit")->text(), QStringLiteral("0.0"));
    EXPECT_EQ(field("custCountry")->text(), QStringLiteral("SA"));
    EXPECT_FALSE(named<QCheckBox>(QStringLiteral("custNational"))->isChecked());
    EXPECT_FALSE(field("custStreet")->isVisible());
    // The spaces around the name must be gone from both the request and the returned customer.
    typeInto(field("custName"), QStringLiteral("  Lina Haddad "));
    save();
    ASSERT_TRUE(test::waitUntil([&] { return bool(outcome.done); }, kSlowMachineMs)) << "outcome.done";
    const QList<LoggedRequest> posts = office.requests("POST", QStringLiteral("/customers"));
    ASSERT_EQ(posts.size(), 1);
    // The whole object is compared, so a field left empty must be absent from the body, not sent
    // as an empty string or null.
    EXPECT_EQ(posts.first().json().object(), (QJsonObject{{QStringLiteral("name"), QStringLiteral("Lina Haddad")},
                                                          {QStringLiteral("creditLimit"), 0},
                                                          {QStringLiteral("country"), QStringLiteral("SA")}}));
    ASSERT_TRUE(outcome.customer);
    EXPECT_EQ(outcome.customer->name, QStringLiteral("Lina Haddad"));
    // The body carried no id, so a filled one shows that the result is more than an echo of the
    // typed fields.
    EXPECT_FALSE(outcome.customer->id.isEmpty());
    // The controller's list was refreshed with the new customer.
    EXPECT_TRUE(std::any_of(pos->customers().cbegin(), pos->customers().cend(),
                            [&](const Customer &c) { return c.id == outcome.customer->id; }));
}

TEST_F(CustomerDialogTest, EveryFieldIsSentTrimmedWhenFilledAndHiddenNationalFieldsStillCount)
{
    open();
    typeInto(field("custName"), QStringLiteral("Omar"));
    typeInto(field("custPhone"), QStringLiteral(" ٠٥٥١٢٣ ")); // folded to ASCII as typed
    typeInto(field("custEmail"), QStringLiteral("  "));       // blank: left out
    typeInto(field("custCredit"), QStringLiteral("1500.5"));
    typeInto(field("custTaxNumber"), QStringLiteral(" 3001 "));
    // The address is a multi-line editor, which field() does not look for, so it is fetched by its
    // own type and focused before the keys are sent.
    auto *address = named<QPlainTextEdit>(QStringLiteral("custAddress"));
    address->setFocus();
    typeText(address, QStringLiteral("Olaya, Riyadh"));
    clickWidget(named<QCheckBox>(QStringLiteral("custNational")));
    // The national address fields start hidden and must be showing before they can be typed into.
    ASSERT_TRUE(field("custStreet")->isVisible());
    typeInto(field("custStreet"), QStringLiteral("King Fahd Rd"));
    typeInto(field("custBuilding"), QStringLiteral("7"));
    typeInto(field("custSecondary"), QStringLiteral("1234"));
    typeInto(field("custDistrict"), QStringLiteral("Olaya"));
    typeInto(field("custCity"), QStringLiteral("Riyadh"));
    typeInto(field("custPostal"), QStringLiteral("12211"));
    typeInto(field("custCountry"), QString());                     // cleared: no "country"
    clickWidget(named<QCheckBox>(QStringLiteral("custNational"))); // hidden again, kept
    EXPECT_FALSE(field("custStreet")->isVisible());
    save();
    ASSERT_TRUE(test::waitUntil([&] { return bool(outcome.done); }, kSlowMachineMs)) << "outcome.done";
    const QList<LoggedRequest> posts = office.requests("POST", QStringLiteral("/customers"));
    ASSERT_EQ(posts.size(), 1);
    // The Arabic digits arrive as 055123, " 3001 " as 3001, and the two-space email trims to
    // nothing, so it has no key. The street and the fields after it are present although they were
    // hidden when Save was pressed.
    EXPECT_EQ(posts.first().json().object(), (QJsonObject{{QStringLiteral("name"), QStringLiteral("Omar")},
                                                          {QStringLiteral("phone"), QStringLiteral("055123")},
                                                          {QStringLiteral("creditLimit"), 1500.5},
                                                          {QStringLiteral("taxNumber"), QStringLiteral("3001")},
                                                          {QStringLiteral("address"), QStringLiteral("Olaya, Riyadh")},
                                                          {QStringLiteral("street"), QStringLiteral("King Fahd Rd")},
                                                          {QStringLiteral("buildingNumber"), QStringLiteral("7")},
                                                          {QStringLiteral("secondaryNumber"), QStringLiteral("1234")},
                                                          {QStringLiteral("district"), QStringLiteral("Olaya")},
                                                          {QStringLiteral("city"), QStringLiteral("Riyadh")},
                                                          {QStringLiteral("postalCode"), QStringLiteral("12211")}}));
}

TEST_F(CustomerDialogTest, CreditLimitTextAndItsReading)
{
    // At least one decimal is shown: 2500 becomes "2500.0", while 1234.5 stays as it is.
    EXPECT_EQ(creditLimitText(0), QStringLiteral("0.0"));
    EXPECT_EQ(creditLimitText(2500), QStringLiteral("2500.0"));
    EXPECT_EQ(creditLimitText(1234.5), QStringLiteral("1234.5"));
    // Empty or unreadable credit goes out as 0, always as a number.
    for (const QString &typed : {QString(), QStringLiteral(".")}) {
        SCOPED_TRACE(typed.toStdString());
        // Both resets are needed in each round: an old request would make the count 2, and a done
        // left true would end the wait before the new form had saved.
        office.clearRequests();
        outcome = {};
        open();
        typeInto(field("custName"), QStringLiteral("Nada"));
        typeInto(field("custCredit"), typed);
        save();
        ASSERT_TRUE(test::waitUntil([&] { return bool(outcome.done); }, kSlowMachineMs)) << "outcome.done";
        const QList<LoggedRequest> posts = office.requests("POST", QStringLiteral("/customers"));
        ASSERT_EQ(posts.size(), 1);
        const QJsonValue credit = posts.first().json().object().value(QStringLiteral("creditLimit"));
        EXPECT_TRUE(credit.isDouble());
        EXPECT_EQ(credit.toDouble(), 0);
    }
}

TEST_F(CustomerDialogTest, EditingPatchesTheEncodedIdAndDropsClearedContacts)
{
    // The id holds a space and a slash on purpose, to test how it is placed in the path. The back
    // office holds the same record that the form is given.
    office.addRecord(TestBackOffice::kCustomers, {{QStringLiteral("id"), QStringLiteral("cus 7/b")},
                                                  {QStringLiteral("name"), QStringLiteral("Faisal")},
                                                  {QStringLiteral("phone"), QStringLiteral("0500000001")},
                                                  {QStringLiteral("email"), QStringLiteral("f@example.com")},
                                                  {QStringLiteral("creditLimit"), 2500},
                                                  {QStringLiteral("isActive"), true}});
    Customer existing;
    existing.id = QStringLiteral("cus 7/b");
    existing.name = QStringLiteral("Faisal");
    existing.phone = QStringLiteral("0500000001");
    existing.email = QStringLiteral("f@example.com");
    existing.creditLimit = 2500;
    open(existing);
    EXPECT_EQ(named<QLabel>(QStringLiteral("custTitle"))->text(), QStringLiteral("Edit customer"));
    EXPECT_EQ(field("custName")->text(), QStringLiteral("Faisal"));
    EXPECT_EQ(field("custPhone")->text(), QStringLiteral("0500000001"));
    EXPECT_EQ(field("custCredit")->text(), QStringLiteral("2500.0"));
    EXPECT_TRUE(field("custTaxNumber")->text().isEmpty());
    EXPECT_FALSE(named<QCheckBox>(QStringLiteral("custNational"))->isChecked());
    typeInto(field("custPhone"), QString());
    typeInto(field("custEmail"), QString());
    save();
    ASSERT_TRUE(test::waitUntil([&] { return bool(outcome.done); }, kSlowMachineMs)) << "outcome.done";
    const QList<LoggedRequest> patches = office.requests("PATCH", QStringLiteral("*"));
    ASSERT_EQ(patches.size(), 1);
    // The space becomes %20 and the slash %2F. A bare slash would split the id into two segments,
    // and encoding twice would turn %20 into %2520.
    EXPECT_EQ(patches.first().path, QStringLiteral("/customers/cus%207%2Fb")); // one segment, encoded once
    // Cleared phone and email are left out of the body rather than sent empty. Credit shown as
    // "2500.0" goes back as the number 2500, and the country is SA although none was set on the
    // customer above.
    EXPECT_EQ(patches.first().json().object(), (QJsonObject{{QStringLiteral("name"), QStringLiteral("Faisal")},
                                                            {QStringLiteral("creditLimit"), 2500},
                                                            {QStringLiteral("country"), QStringLiteral("SA")}}));
    ASSERT_TRUE(outcome.customer);
    EXPECT_EQ(outcome.customer->id, QStringLiteral("cus 7/b"));
}

TEST_F(CustomerDialogTest, ABlankNameIsRefusedInTheForm)
{
    open();
    // Three spaces count as blank, just like an empty name. The error is read right after the
    // click, so the refusal must not depend on a reply.
    for (const QString &name : {QString(), QStringLiteral("   ")}) {
        typeInto(field("custName"), name);
        save();
        auto *error = named<QLabel>(QStringLiteral("custError"));
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text(), QStringLiteral("Customer name is required"));
    }
    // Gives a request sent by mistake time to arrive before the log is checked for none.
    spinFor(30);
    EXPECT_TRUE(sent("POST").isEmpty());
    EXPECT_TRUE(dialog && dialog->isVisible());
}

TEST_F(CustomerDialogTest, ASecondPressWhileSavingSendsNothingAndTheFormStaysBusyUntilItCloses)
{
    // The delay keeps the first save in flight while the busy state is checked and the second one
    // is tried.
    office.setFault("POST", QStringLiteral("/customers"), BackOfficeFault::delayed(300));
    open();
    typeInto(field("custName"), QStringLiteral("Reem"));
    save();
    EXPECT_EQ(button("custSave")->text(), QStringLiteral("Saving…"));
    EXPECT_FALSE(button("custSave")->isEnabled());
    EXPECT_FALSE(button("custCancel")->isEnabled());
    auto *form = qobject_cast<CustomerDialog *>(dialog.data());
    ASSERT_NE(form, nullptr);
    // Calling the method directly passes by the disabled button, so the form itself has to ignore
    // a save while one is running.
    form->_save(); // as a second tap would
    ASSERT_TRUE(test::waitUntil([&] { return bool(outcome.done); }, kSlowMachineMs)) << "outcome.done";
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/customers")), 1);
    ASSERT_TRUE(outcome.customer);
}

TEST_F(CustomerDialogTest, AFailureShowsItsTextWithoutTheFirstExceptionPrefixAndKeepsTheFields)
{
    // The fault applies to one request only, so the second save below gets through.
    office.setFault(
        "POST", QStringLiteral("/customers"),
        BackOfficeFault::withStatus(422, R"j({"message":"Rejected: Exception: phone taken (Exception: dup)"})j")
            .only(1));
    open();
    typeInto(field("custName"), QStringLiteral("Reem"));
    typeInto(field("custPhone"), QStringLiteral("0511"));
    save();
    auto *error = named<QLabel>(QStringLiteral("custError"));
    ASSERT_TRUE(test::waitUntil([&] { return bool(error->isVisible()); }, kSlowMachineMs)) << "error->isVisible()";
    // Only the first "Exception: " is cut, even though it stands in the middle of the text; the
    // one in brackets stays.
    EXPECT_EQ(error->text(), QStringLiteral("Rejected: phone taken (Exception: dup)"));
    EXPECT_TRUE(button("custSave")->isEnabled());
    EXPECT_EQ(button("custSave")->text(), QStringLiteral("Save"));
    EXPECT_EQ(field("custName")->text(), QStringLiteral("Reem"));
    EXPECT_EQ(field("custPhone")->text(), QStringLiteral("0511"));
    // The coroutine is still waiting: a failed save leaves the form open and gives the caller no
    // result.
    EXPECT_FALSE(outcome.done);
    save(); // a new try clears the error and succeeds
    ASSERT_TRUE(test::waitUntil([&] { return bool(outcome.done); }, kSlowMachineMs)) << "outcome.done";
    ASSERT_TRUE(outcome.customer);
    // The refused request is logged too, so the failure and the retry make 2.
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/customers")), 2);
}

TEST_F(CustomerDialogTest, CancelAndATapBesideTheFormCloseWithNone)
{
    open();
    typeInto(field("custName"), QStringLiteral("Unsaved"));
    clickWidget(button("custCancel"));
    ASSERT_TRUE(test::waitUntil([&] { return bool(outcome.done); }, kSlowMachineMs)) << "outcome.done";
    EXPECT_FALSE(outcome.customer);

    // Without this reset, done from the cancelled form would satisfy the next wait at once.
    outcome = {};
    open();
    // A point near the window's corner lies beside the form, and a tap there closes it just as
    // Cancel does.
    clickWindowAt(window.get(), QPoint(4, 4));
    ASSERT_TRUE(test::waitUntil([&] { return bool(outcome.done); }, kSlowMachineMs)) << "outcome.done";
    EXPECT_FALSE(outcome.customer);
    // The log was not cleared in between, so this covers both ways of closing.
    EXPECT_TRUE(sent("POST").isEmpty());
}

} // namespace
