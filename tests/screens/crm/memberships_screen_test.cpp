/*
 * Checks the memberships page against the test back office: how odd records are shown, what the
 * new-membership form refuses and sends, and how a top-up runs. The collection is seeded before a
 * page opens, and the page lists it in reverse, so row numbers here count from the last seeded
 * record. The form test feeds the date pickers from a queue of answers held by the fixture and
 * then compares whole request bodies.
 */
#include "screens/crm/memberships_screen.h"

#include "screens/crm/crm_page_fixture.h"

#include <QCheckBox>

using namespace tamrik;
using namespace tamrik::test;

namespace {

class MembershipsScreenTest : public CrmPageTest
{
protected:
    void SetUp() override
    {
        CrmPageTest::SetUp();
        // Shown bottom up: No id is row 0, Omar 1, Sarah 2 and Gold 3. A balance of "x" shows as
        // 0.00, the end date "soon" as a dash, and an empty, null or absent category list as all
        // products.
        office.setCollection(
            TestBackOffice::kMemberships,
            {QJsonObject{{"id", "m-4"},
                         {"name", "Gold"},
                         {"walletBalance", "x"},
                         {"categoryIds", QJsonArray{}},
                         {"endDate", "soon"},
                         {"status", "suspended"}},
             QJsonObject{{"id", "m-3"},
                         {"customer", QJsonObject{{"name", "Sarah"}}},
                         {"name", "Lunch"},
                         {"walletBalance", 1234.5},
                         {"categoryIds", QJsonValue::Null},
                         {"endDate", "2026-03-01"},
                         {"status", "expired"}},
             QJsonObject{{"id", "m-2"},
                         {"customer", QJsonObject{{"name", "Omar"}}},
                         {"name", "coffee club"},
                         {"walletBalance", "150"},
                         {"categoryIds", QJsonArray{"cat-drinks", "cat-gone", "cat-bakery"}},
                         // Late UTC evening: already the next day in Riyadh; the expiry keeps its own date.
                         {"endDate", "2026-12-31T23:30:00.000Z"},
                         {"status", "active"}},
             QJsonObject{{"customer", QJsonObject{{"name", "No id"}}}, {"name", "Plan"}, {"status", "cancelled"}}});
    }
};

TEST_F(MembershipsScreenTest, CellsShowBalanceCoverageAndTheExpiryAsWritten)
{
    // Two categories with one id: the later name wins.
    QJsonArray categories = office.collection(TestBackOffice::kCategories);
    // Omar's membership lists cat-bakery, so his cell shows Bread from this added entry. cat-gone
    // has no category and shows as its bare id.
    categories.append(QJsonObject{{"id", "cat-bakery"}, {"name", "Bread"}});
    office.setCollection(TestBackOffice::kCategories, categories);
    // Refreshed before the page opens, so that the category names come from the collection just
    // changed.
    await(pos->refresh());

    auto *page = openPage<MembershipsScreen>();
    EXPECT_EQ(shownRows(page),
              (QList<QStringList>{
                  {"No id", "Plan", "0.00 ر.س", "All products", "—", "Cancelled", "—"},
                  {"Omar", "coffee club", "150.00 ر.س", "مشروبات, cat-gone, Bread", "2026-12-31", "Active", "—"},
                  {"Sarah", "Lunch", "1234.50 ر.س", "All products", "2026-03-01", "Expired", "—"},
                  {"—", "Gold", "0.00 ر.س", "All products", "—", "suspended", "—"}}));
    EXPECT_EQ(page->table()->model()->cell(3, 5).color, QColor(0x9E9E9E));
    EXPECT_NE(named<QPushButton>(QStringLiteral("memAdd")), nullptr);

    // With the right to edit, every row with an id offers the top-up, whatever its status.
    holdRole(QStringLiteral("manager"));
    // Row 0 has no id, so there is no membership a top-up could be sent for.
    EXPECT_FALSE(tapControl(page, 0, 6));
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(cellOf(page, row, 6).kind, RecordCell::Kind::Button) << row;
        EXPECT_EQ(cellOf(page, row, 6).text, QStringLiteral("Top up balance"));
    }
    // A query spanning the customer's name, the blank and the package.
    typeSearch(page, QStringLiteral(" OMAR COF"));
    ASSERT_EQ(shownRows(page).size(), 1);
    // Gold has no customer, and the blank in front of the query is trimmed off, so the package
    // name alone has to match.
    typeSearch(page, QStringLiteral(" gold"));
    ASSERT_EQ(shownRows(page).size(), 1);
    EXPECT_EQ(shownRows(page)[0][1], QStringLiteral("Gold"));
}

// Confirms first without a customer and then with a blank name, and after that sends two forms:
// one nearly untouched to pin the defaults, one filled in.
TEST_F(MembershipsScreenTest, TheNewMembershipFormChecksAndSendsItsBody)
{
    openPage<MembershipsScreen>();
    ASSERT_NE(openForm("memAdd"), nullptr);
    auto *customer = named<QComboBox>(QStringLiteral("memCustomer"));
    // The form starts with no customer chosen. Item i is customer i because no empty item comes
    // first, and the ids expected in the bodies rest on this.
    EXPECT_EQ(customer->currentIndex(), -1);
    EXPECT_EQ(customer->count(), pos->customers().size()); // no empty item
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(test::withoutBidiMarks(named<QPushButton>(QStringLiteral("memStart"))->text()),
              QStringLiteral("Start: ") + today);
    EXPECT_EQ(test::withoutBidiMarks(named<QPushButton>(QStringLiteral("memEnd"))->text()),
              QStringLiteral("End: ") + today);

    typeInto(named<QLineEdit>(QStringLiteral("memName")), QStringLiteral("Coffee"));
    clickWidget(confirm());
    EXPECT_EQ(dialogError(), QStringLiteral("Select the customer and package name"));
    choose(customer, 1);
    typeInto(named<QLineEdit>(QStringLiteral("memName")), QStringLiteral("  "));
    clickWidget(confirm());
    EXPECT_EQ(dialogError(), QStringLiteral("Select the customer and package name"));
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/crm/memberships")), 0);

    // Restricted with no chip chosen: null. An empty paid amount and a lone point count as 0.
    typeInto(named<QLineEdit>(QStringLiteral("memName")), QStringLiteral(" Coffee "));
    typeInto(named<QLineEdit>(QStringLiteral("memGranted")), QStringLiteral("."));
    auto *restrict = named<QCheckBox>(QStringLiteral("memRestrict"));
    auto *chips = named<QWidget>(QStringLiteral("memCategories"));
    EXPECT_FALSE(chips->isVisible());
    restrict->setChecked(true);
    EXPECT_TRUE(chips->isVisible());
    // Answers for the pickers in the order they are asked: the start gets 1 February 2026, the end
    // gets none, as when a picker is dismissed, and keeps today.
    pickers.dates = {QDate(2026, 2, 1), std::nullopt};
    clickWidget(named<QPushButton>(QStringLiteral("memStart")));
    // The first picker has to have asked before the second click, or the answers could go to the
    // wrong date.
    ASSERT_TRUE(waitUntil([&] { return pickers.dateAsks.size() == 1; }, kSlowMachineMs));
    clickWidget(named<QPushButton>(QStringLiteral("memEnd")));
    ASSERT_TRUE(waitUntil([&] { return pickers.dateAsks.size() == 2; }, kSlowMachineMs));
    EXPECT_EQ(pickers.dateAsks[1].first, QDate(2020, 1, 1));
    EXPECT_EQ(pickers.dateAsks[1].last, QDate(2100, 1, 1));
    clickWidget(confirm());
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));

    // Chips chosen bakery then drinks; switched off and on, the choice stays.
    ASSERT_NE(openForm("memAdd"), nullptr);
    choose(named<QComboBox>(QStringLiteral("memCustomer")), 0);
    typeInto(named<QLineEdit>(QStringLiteral("memName")), QStringLiteral("Breakfast"));
    // Index 2 is yearly; the first form, left alone, sends monthly.
    choose(named<QComboBox>(QStringLiteral("memRenewal")), 2);
    typeInto(named<QLineEdit>(QStringLiteral("memPaid")), QStringLiteral("100"));
    // Arabic digits and decimal mark, sent as the number 110.5.
    typeInto(named<QLineEdit>(QStringLiteral("memGranted")), QStringLiteral("١١٠٫٥"));
    named<QCheckBox>(QStringLiteral("memRestrict"))->setChecked(true);
    named<QPushButton>(QStringLiteral("memCategory_cat-bakery"))->click();
    named<QPushButton>(QStringLiteral("memCategory_cat-drinks"))->click();
    named<QCheckBox>(QStringLiteral("memRestrict"))->setChecked(false);
    named<QCheckBox>(QStringLiteral("memRestrict"))->setChecked(true);
    EXPECT_TRUE(named<QPushButton>(QStringLiteral("memCategory_cat-bakery"))->isChecked());
    clickWidget(confirm());
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));

    const QList<QJsonObject> sent = bodies("POST", QStringLiteral("/crm/memberships"));
    ASSERT_EQ(sent.size(), 2);
    // The name is trimmed, the unanswered end picker leaves today, and the lone point in the
    // granted amount becomes 0. A restriction with nothing chosen goes out as null, which the list
    // shows as all products.
    EXPECT_EQ(sent[0], (QJsonObject{{"customerId", pos->customers().at(1).id},
                                    {"name", "Coffee"},
                                    {"startDate", "2026-02-01"},
                                    {"endDate", today},
                                    {"renewalCycle", "monthly"},
                                    {"paidAmount", 0},
                                    {"walletBalance", 0},
                                    {"categoryIds", QJsonValue::Null}}));
    EXPECT_EQ(sent[1], (QJsonObject{{"customerId", pos->customers().at(0).id},
                                    {"name", "Breakfast"},
                                    {"startDate", today},
                                    {"endDate", today},
                                    {"renewalCycle", "yearly"},
                                    {"paidAmount", 100},
                                    {"walletBalance", 110.5},
                                    {"categoryIds", QJsonArray{"cat-bakery", "cat-drinks"}}}));
}

// Tops up Gold, whose balance "x" shows as 0.00, and checks the refused amounts, the busy state of
// the dialog and the balance after the reload.
TEST_F(MembershipsScreenTest, ATopUpNeedsABalanceAboveZeroAndAllowsNothingPaid)
{
    holdRole(QStringLiteral("manager"));
    auto *page = openPage<MembershipsScreen>();
    ASSERT_TRUE(tapControl(page, 3, 6)); // "Gold", without a customer
    ASSERT_TRUE(waitUntil([&] { return !dialogs().isEmpty(); }, kSlowMachineMs));
    // With no customer name the title ends right after the dash and its blank.
    EXPECT_EQ(test::withoutBidiMarks(named<QLabel>(QStringLiteral("crmDialogTitle"))->text()),
              QStringLiteral("Top up balance — "));
    EXPECT_EQ(confirm()->text(), QStringLiteral("Top up balance"));
    auto *granted = named<QLineEdit>(QStringLiteral("topupGranted"));
    // Empty, 0 and a lone point all come to zero, which is refused without sending a request.
    for (const QString &typed : {QString(), QStringLiteral("0"), QStringLiteral(".")}) {
        typeInto(granted, typed);
        clickWidget(confirm());
        EXPECT_EQ(dialogError(), QStringLiteral("Invalid top-up amount")) << typed.toStdString();
    }
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/crm/memberships/:id/topup")), 0);

    // The 300 ms delay keeps the dialog open long enough to see the confirm button disabled with
    // its busy text.
    office.setFault("POST", QStringLiteral("/crm/memberships/:id/topup"), BackOfficeFault::delayed(300));
    typeInto(granted, QStringLiteral("50"));
    const int loads = listLoads(QStringLiteral("memberships"));
    clickWidget(confirm());
    EXPECT_EQ(confirm()->text(), QStringLiteral("Processing…"));
    EXPECT_FALSE(confirm()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));
    // Nothing was entered as paid, so 0 is sent along with the credit of 50.
    EXPECT_EQ(bodies("POST", QStringLiteral("/crm/memberships/m-4/topup")),
              QList<QJsonObject>({{{"creditedAmount", 50}, {"paidAmount", 0}}}));
    ASSERT_TRUE(waitUntil([&] { return listLoads(QStringLiteral("memberships")) == loads + 1 && !page->loading(); },
                          kSlowMachineMs));
    // Shown as 0.00 before, the balance reads 50.00 once 50 is credited and the list reloaded.
    EXPECT_EQ(shownRows(page)[3][2], QStringLiteral("50.00 ر.س"));
}

} // namespace
