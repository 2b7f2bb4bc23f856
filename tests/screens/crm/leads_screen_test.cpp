/*
 * Drives the CRM leads page against a test back office and checks cell texts, role rights, the
 * status drop-down, conversion, search and the add form. A page test opens the page on seeded
 * leads, acts through fixture helpers such as tapControl and openChoice, then compares the rows
 * shown with the requests the office logged. The page reloads its list after a change that went
 * through, so load counts are read before an action and waited on afterwards. Faults delay or
 * refuse an answer and must be set before the request they are meant for.
 */
#include "screens/crm/leads_screen.h"

#include "screens/crm/crm_page_fixture.h"

#include <QPlainTextEdit>
#include <QPointer>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Builds one lead as the office serves it. An empty id leaves the key out. Leaving value out
// passes a JSON null, not undefined, so estimatedValue is then present as null and shows as 0.
QJsonObject lead(const QString &id, const QString &name, const QJsonValue &status, const QJsonValue &value = {})
{
    QJsonObject l{{QStringLiteral("name"), name}, {QStringLiteral("status"), status}};
    if (!id.isEmpty())
        l.insert(QStringLiteral("id"), id);
    if (!value.isUndefined())
        l.insert(QStringLiteral("estimatedValue"), value);
    return l;
}

// Ties go away from zero, so 2.5 gives 3 and -2.5 gives -3, and no thousands separator appears in
// 1234567.
TEST(LeadsValueTest, ExpectedValuesRoundHalfAwayFromZeroWithoutGrouping)
{
    // -0.4 rounds to a zero that must lose its sign, or the cell would read -0. Null and text that
    // is no number both fall back to 0.
    const std::vector<std::pair<QJsonValue, QString>> cases = {{2.5, "3"},
                                                               {QStringLiteral("2.5"), "3"},
                                                               {1500.6, "1501"},
                                                               {-2.5, "-3"},
                                                               {-0.4, "0"},
                                                               {1234567.0, "1234567"},
                                                               {QJsonValue::Null, "0"},
                                                               {QJsonValue(), "0"},
                                                               {QStringLiteral("x"), "0"}};
    for (const auto &[value, text] : cases)
        EXPECT_EQ(LeadsScreen::expectedValueText(value), text) << QJsonDocument(QJsonArray{value}).toJson().data();
}

// Fixture whose four leads cover the cases the page tells apart: a full record, an unknown status,
// a converted lead and one without an id. They are in place before a test opens the page.
class LeadsScreenTest : public CrmPageTest
{
protected:
    void SetUp() override
    {
        CrmPageTest::SetUp();
        // The customer id is what marks a lead as converted. The status won is not enough: Reem
        // can still be converted after being set to won.
        QJsonObject converted = lead(QStringLiteral("l-3"), QStringLiteral("Noura"), QStringLiteral("won"), 800);
        converted.insert(QStringLiteral("convertedCustomerId"), QStringLiteral("cus-001"));
        QJsonObject acme = lead(QStringLiteral("l-1"), QStringLiteral("Omar"), QStringLiteral("contacted"), 1500.6);
        acme.insert(QStringLiteral("phone"), QStringLiteral("0561112223"));
        acme.insert(QStringLiteral("company"), QStringLiteral("Acme Trading"));
        acme.insert(QStringLiteral("email"), QStringLiteral("omar@mail.example"));
        acme.insert(QStringLiteral("source"), QStringLiteral("website"));
        // Served newest first: Omar, Reem (archived), Noura (converted), a lead without an id.
        office.setCollection(TestBackOffice::kLeads,
                             {lead(QString(), QStringLiteral("No id"), QStringLiteral("new")), converted,
                              lead(QStringLiteral("l-2"), QStringLiteral("Reem"), QStringLiteral("archived"), "2.5"),
                              acme});
    }
    // Finds a lead by the exact name in the first column and returns -1 when it is not shown. Call
    // it again after a reload instead of keeping the index, as rows may have moved.
    int rowOf(LeadsScreen *page, const QString &name)
    {
        const QList<QStringList> rows = shownRows(page);
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r][0] == name)
                return r;
        return -1;
    }
};

// One page stays open while the role goes from the starting cashier to manager and then to none,
// so cells and the add button have to follow without a reopen.
TEST_F(LeadsScreenTest, CellsAndRightsFollowTheRoleLive)
{
    auto *page = openPage<LeadsScreen>();
    // A cashier may add leads but not edit them: pills, and no conversion.
    EXPECT_EQ(shownRows(page),
              (QList<QStringList>{{"Omar", "0561112223", "Acme Trading", "website", "1501", "Contacted", "—"},
                                  {"Reem", "—", "—", "—", "3", "archived", "—"},
                                  {"Noura", "—", "—", "—", "800", "Won", "Converted"},
                                  {"No id", "—", "—", "—", "0", "New", "—"}}));
    EXPECT_EQ(page->table()->model()->cell(1, 5).color, QColor(0x6B7280)); // an unknown status is grey
    EXPECT_EQ(page->table()->model()->cell(1, 5).kind, RecordCell::Kind::Pill);
    EXPECT_NE(named<QPushButton>(QStringLiteral("leadAdd")), nullptr);
    EXPECT_EQ(cellOf(page, 0, 5).kind, RecordCell::Kind::Pill);
    EXPECT_FALSE(tapControl(page, 0, 6));

    holdRole(QStringLiteral("manager"));
    EXPECT_EQ(cellOf(page, 0, 5).kind, RecordCell::Kind::Choice);
    EXPECT_EQ(shownRows(page)[0][5], QStringLiteral("Contacted"));
    // Reem's archived shows as it is in a pill, but the drop-down has no such item and falls back
    // to New, so the cell kind decides the text.
    EXPECT_EQ(cellOf(page, 1, 5).kind, RecordCell::Kind::Choice);
    EXPECT_EQ(shownRows(page)[1][5], QStringLiteral("New")); // unknown: shown as new
    EXPECT_EQ(cellOf(page, 0, 6).kind, RecordCell::Kind::Button);
    EXPECT_EQ(shownRows(page)[0][6], QStringLiteral("Convert to customer"));
    // Converted, or without an id: nothing to change.
    EXPECT_EQ(cellOf(page, 2, 5).kind, RecordCell::Kind::Pill);
    EXPECT_EQ(shownRows(page)[2][6], QStringLiteral("Converted"));
    EXPECT_EQ(cellOf(page, 3, 5).kind, RecordCell::Kind::Pill);
    EXPECT_FALSE(tapControl(page, 3, 6));
    EXPECT_EQ(shownRows(page)[3][6], QStringLiteral("—"));

    holdRole(std::nullopt);
    EXPECT_EQ(named<QPushButton>(QStringLiteral("leadAdd")), nullptr);
    EXPECT_EQ(cellOf(page, 0, 5).kind, RecordCell::Kind::Pill);
}

// Guards the cost of a long list: a hundred editable rows must not own a widget each, and a real
// QComboBox may exist only while one is open.
TEST_F(LeadsScreenTest, AManagersRowsDrawTheirControlsAndMakeAListOnlyWhenOneOpens)
{
    QJsonArray many;
    // Ids run from l-0 to l-99 and the page lists the last one first, so row 0 is l-99. The PATCH
    // path checked below rests on that.
    for (int i = 0; i < 100; ++i)
        many.append(lead(QStringLiteral("l-%1").arg(i), QStringLiteral("Lead %1").arg(i), QStringLiteral("new")));
    office.setCollection(TestBackOffice::kLeads, many);
    holdRole(QStringLiteral("manager"));
    auto *page = openPage<LeadsScreen>();
    ASSERT_EQ(shownRows(page).size(), 100);
    EXPECT_EQ(rowWidgets(page), QList<QWidget *>{});

    // The list of the tapped row, with the five statuses in their colours; gone once a choice is made.
    QComboBox *list = openChoice(page, 0, 5);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), QStringLiteral("leadStatus"));
    ASSERT_EQ(list->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list->itemText(i), LeadsScreen::_statusAr(LeadsScreen::statuses()[i]));
        EXPECT_EQ(list->itemData(i, Qt::ForegroundRole).value<QColor>(),
                  LeadsScreen::_statusColor(LeadsScreen::statuses()[i]));
    }
    EXPECT_EQ(list->currentText(), QStringLiteral("New"));
    // QPointer goes null when the combo box is destroyed, so the wait proves deletion and not just
    // hiding. Take it before the choice, while the list still exists.
    const QPointer<QComboBox> open(list);
    choose(list, int(LeadsScreen::statuses().indexOf("qualified")));
    ASSERT_TRUE(waitUntil([&] { return open.isNull() && requestsSettled(); }, kSlowMachineMs));
    EXPECT_EQ(rowWidgets(page), QList<QWidget *>{});
    EXPECT_EQ(bodies("PATCH", QStringLiteral("/crm/leads/l-99")), (QList<QJsonObject>{{{"status", "qualified"}}}));
    EXPECT_EQ(shownRows(page)[0][5], QStringLiteral("Qualified"));
}

// An action has to stay locked from the first tap until the reloaded rows are in, not just until
// the server answers. Both parts hold a request open with a delay and tap again meanwhile.
TEST_F(LeadsScreenTest, ADoubleTapSendsOneRequestPerActionUntilTheListHasReloaded)
{
    holdRole(QStringLiteral("manager"));
    auto *page = openPage<LeadsScreen>();
    office.setFault("POST", QStringLiteral("/crm/leads/:id/convert"), BackOfficeFault::delayed(150));
    const int omar = rowOf(page, "Omar");
    ASSERT_TRUE(tapControl(page, omar, 6));
    ASSERT_TRUE(tapControl(page, omar, 6));
    EXPECT_FALSE(cellOf(page, omar, 6).enabled);
    // Calls the cell's own handler, going round the enabled flag, to prove that the guard does not
    // rest on the button's look. The ASSERT inside ends only this lambda, not the test.
    const auto tapConvert = [&] {
        const auto onTap = cellOf(page, rowOf(page, "Omar"), 6).onTap; // as a tap past the greyed look would
        ASSERT_TRUE(onTap);
        onTap();
    };
    tapConvert();
    // The conversion answered, the reload not yet: the button still listed cannot send it again.
    office.setFault("GET", QStringLiteral("/crm/leads"), BackOfficeFault::delayed(150));
    // Read before the wait, so one more load means that the reload has been asked for. Its delayed
    // answer leaves the old row in place for the next tap.
    const int loads = listLoads(QStringLiteral("leads"));
    ASSERT_TRUE(waitUntil([&] { return listLoads(QStringLiteral("leads")) == loads + 1; }, kSlowMachineMs));
    tapConvert();
    ASSERT_TRUE(requestsSettled());
    // Four taps in all, two on the control and two straight on the handler, make one request.
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/crm/leads/l-1/convert")), 1);
    EXPECT_EQ(shownRows(page)[rowOf(page, "Omar")][6], QStringLiteral("Converted"));
    EXPECT_EQ(toasts(), QStringList{});

    // The status drop-down: a second tap while the first choice is sent opens nothing.
    office.clearFaults();
    office.setFault("PATCH", QStringLiteral("/crm/leads/:id"), BackOfficeFault::delayed(150));
    const int reem = rowOf(page, "Reem");
    QComboBox *list = openChoice(page, reem, 5);
    ASSERT_NE(list, nullptr);
    choose(list, int(LeadsScreen::statuses().indexOf("won")));
    EXPECT_FALSE(cellOf(page, reem, 5).enabled);
    EXPECT_EQ(openChoice(page, reem, 5), nullptr);
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(bodies("PATCH", QStringLiteral("/crm/leads/l-2")), (QList<QJsonObject>{{{"status", "won"}}}));
    EXPECT_TRUE(cellOf(page, rowOf(page, "Reem"), 5).enabled);
}

// Choosing the status already shown still counts. QComboBox emits currentIndexChanged only when
// the index moves, so a page listening to that alone would send nothing for the first choice here.
TEST_F(LeadsScreenTest, ChoosingAStatusSendsItEvenWhenItIsTheOneShown)
{
    holdRole(QStringLiteral("admin"));
    auto *page = openPage<LeadsScreen>();
    const int loads = listLoads(QStringLiteral("leads"));
    QComboBox *omar = openChoice(page, rowOf(page, "Omar"), 5);
    ASSERT_NE(omar, nullptr);
    choose(omar, int(LeadsScreen::statuses().indexOf("contacted")));
    ASSERT_TRUE(
        waitUntil([&] { return listLoads(QStringLiteral("leads")) == loads + 1 && !page->loading(); }, kSlowMachineMs));
    // The first drop-down does not outlive its choice, so a new one is opened on the reloaded row.
    omar = openChoice(page, rowOf(page, "Omar"), 5);
    ASSERT_NE(omar, nullptr);
    choose(omar, int(LeadsScreen::statuses().indexOf("won")));
    ASSERT_TRUE(
        waitUntil([&] { return listLoads(QStringLiteral("leads")) == loads + 2 && !page->loading(); }, kSlowMachineMs));
    EXPECT_EQ(bodies("PATCH", QStringLiteral("/crm/leads/l-1")),
              (QList<QJsonObject>{{{"status", "contacted"}}, {{"status", "won"}}}));
    EXPECT_EQ(shownRows(page)[rowOf(page, "Omar")][5], QStringLiteral("Won"));
}

// One tap converts, with an empty body and no dialog to confirm. Success shows in the reloaded
// row, while a refusal shows the server's message and loads nothing.
TEST_F(LeadsScreenTest, ConvertAsksNothingAndARefusalShowsAToast)
{
    holdRole(QStringLiteral("manager"));
    auto *page = openPage<LeadsScreen>();
    ASSERT_TRUE(tapControl(page, rowOf(page, "Omar"), 6));
    // value() gives an empty row or text when rowOf returns -1 during a reload, so the wait goes
    // on where operator[] would read out of range.
    ASSERT_TRUE(
        waitUntil([&] { return shownRows(page).value(rowOf(page, "Omar")).value(6) == "Converted"; }, kSlowMachineMs));
    const QList<LoggedRequest> converts = office.requests("POST", QStringLiteral("/crm/leads/l-1/convert"));
    ASSERT_EQ(converts.size(), 1);
    EXPECT_TRUE(converts.first().body.isEmpty());
    // Converted: a plain pill where the drop-down was.
    EXPECT_EQ(cellOf(page, rowOf(page, "Omar"), 5).kind, RecordCell::Kind::Pill);
    EXPECT_EQ(shownRows(page)[rowOf(page, "Omar")][5], QStringLiteral("Contacted"));

    // Set only after Omar's conversion has passed, so that it hits Reem's. The toast drops the
    // leading "Exception: " from the message.
    office.setFault("POST", QStringLiteral("/crm/leads/:id/convert"),
                    BackOfficeFault::withStatus(409, R"({"message":"Exception: Already a customer"})"));
    const int loads = listLoads(QStringLiteral("leads"));
    ASSERT_TRUE(tapControl(page, rowOf(page, "Reem"), 6));
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }, kSlowMachineMs));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Already a customer")});
    EXPECT_EQ(listLoads(QStringLiteral("leads")), loads);
}

TEST_F(LeadsScreenTest, SearchLooksInNamePhoneAndCompanyOnly)
{
    auto *page = openPage<LeadsScreen>();
    // The query is trimmed and compared without case. "223 acme" matches the end of 0561112223,
    // the blank and the start of Acme Trading, while "omar@" and "website" occur only in Omar's
    // email and source.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"0561", {"Omar"}},
        {"  ACME ", {"Omar"}},
        {"omar@", {}},
        {"website", {}},
        {"223 acme", {"Omar"}}, // across the blank between phone and company
        {"", {"Omar", "Reem", "Noura", "No id"}}};
    for (const auto &[query, names] : cases) {
        typeSearch(page, query);
        QStringList shown;
        for (const QStringList &row : shownRows(page))
            shown.append(row[0]);
        EXPECT_EQ(shown, names) << query.toStdString();
    }
}

// Covers two mistakes a filtered table invites: searching only the rows left by the last query,
// and acting on the lead at the row's unfiltered position.
TEST_F(LeadsScreenTest, ASearchShowsTheRowsOfTheLastLoadAndTheirControlsActOnTheirOwnLead)
{
    holdRole(QStringLiteral("manager"));
    auto *page = openPage<LeadsScreen>();
    const auto names = [&] {
        QStringList out;
        for (const QStringList &row : shownRows(page))
            out.append(row[0] + QLatin1Char('/') + row[6]);
        return out;
    };
    // Narrowing, widening again, clearing and typing anew.
    const std::vector<std::pair<QString, QStringList>> steps = {
        {"re", {"Reem/Convert to customer"}},
        {"r", {"Omar/Convert to customer", "Reem/Convert to customer", "Noura/Converted"}},
        {"", {"Omar/Convert to customer", "Reem/Convert to customer", "Noura/Converted", "No id/—"}},
        {"no", {"Noura/Converted", "No id/—"}}};
    // The steps run on from one another. Going from "re" to "r" brings Omar and Noura back only if
    // the search starts again from all loaded leads.
    for (const auto &[query, shown] : steps) {
        typeSearch(page, query);
        EXPECT_EQ(names(), shown) << query.toStdString();
    }

    // The one row found is Reem's: its drop-down and its button send for Reem.
    typeSearch(page, QStringLiteral("reem"));
    // Row 0 is Reem here but Omar without the search, so a request for l-1 would betray an index
    // into the full list.
    QComboBox *list = openChoice(page, 0, 5);
    ASSERT_NE(list, nullptr);
    choose(list, int(LeadsScreen::statuses().indexOf("won")));
    ASSERT_TRUE(requestsSettled());
    ASSERT_TRUE(tapControl(page, 0, 6));
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(bodies("PATCH", QStringLiteral("/crm/leads/l-2")), (QList<QJsonObject>{{{"status", "won"}}}));
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/crm/leads/l-2/convert")), 1);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/crm/leads/l-1/convert")), 0);
    EXPECT_EQ(names(), QStringList{"Reem/Converted"});

    // The back office renames Reem and has Kareem in Omar's place, as many leads as before: the reload
    // shows the new rows, none kept from the last load.
    QJsonObject renamed = lead(QStringLiteral("l-2"), QStringLiteral("Reem Saleh"), QStringLiteral("won"));
    renamed.insert(QStringLiteral("convertedCustomerId"), QStringLiteral("cus-002"));
    QJsonObject noura = lead(QStringLiteral("l-3"), QStringLiteral("Noura"), QStringLiteral("won"), 800);
    noura.insert(QStringLiteral("convertedCustomerId"), QStringLiteral("cus-001"));
    office.setCollection(TestBackOffice::kLeads,
                         {lead(QString(), QStringLiteral("No id"), QStringLiteral("new")), noura, renamed,
                          lead(QStringLiteral("l-5"), QStringLiteral("Kareem"), QStringLiteral("new"))});
    // "reem" is still in the search field during this load and is applied to the new rows: Kareem
    // matches through his last four letters.
    page->_load();
    ASSERT_TRUE(waitUntil([&] { return !page->loading(); }, kSlowMachineMs));
    EXPECT_EQ(names(), (QStringList{"Kareem/Convert to customer", "Reem Saleh/Converted"}));
    typeSearch(page, QString());
    EXPECT_EQ(names(),
              (QStringList{"Kareem/Convert to customer", "Reem Saleh/Converted", "Noura/Converted", "No id/—"}));
}

// Sends the form twice, once with little more than a name and once nearly full. Whole bodies are
// compared because a blank field has to be missing, not sent as an empty string.
TEST_F(LeadsScreenTest, TheFormSendsANumberAndOnlyTheFieldsFilledIn)
{
    auto *page = openPage<LeadsScreen>();
    ASSERT_NE(openForm("leadAdd"), nullptr);
    auto *name = named<QLineEdit>(QStringLiteral("leadName"));
    auto *value = named<QLineEdit>(QStringLiteral("leadValue"));
    EXPECT_EQ(value->text(), QStringLiteral("0"));
    typeInto(name, QStringLiteral("   "));
    clickWidget(confirm());
    EXPECT_EQ(dialogError(), QStringLiteral("Name is required"));

    // What typing leaves in the amount and the mobile.
    const std::vector<std::pair<QString, QString>> typed = {
        {"12.5.3", "12.53"}, {"١٢٫٥", "12.5"}, {"-4a", "4"}, {".", "."}, {"", ""}};
    // A second point is dropped but the digits after it stay, so 12.5.3 becomes 12.53. Arabic
    // digits and decimal mark turn Latin, sign and letters go, and a lone point remains.
    for (const auto &[keys, left] : typed) {
        typeInto(value, keys);
        EXPECT_EQ(value->text(), left) << keys.toStdString();
    }
    typeInto(named<QLineEdit>(QStringLiteral("leadPhone")), QStringLiteral("٠٥٥١ 22"));
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("leadPhone"))->text(), QStringLiteral("0551 22"));

    // Untouched but the name, with the value emptied: the three keys only.
    typeInto(named<QLineEdit>(QStringLiteral("leadPhone")), QString());
    typeInto(name, QStringLiteral(" Lina "));
    typeInto(value, QStringLiteral("."));
    clickWidget(confirm());
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));
    ASSERT_TRUE(openForm("leadAdd"));
    typeInto(named<QLineEdit>(QStringLiteral("leadName")), QStringLiteral("Sami"));
    typeInto(named<QLineEdit>(QStringLiteral("leadPhone")), QStringLiteral(" ٠٥٠١ "));
    typeInto(named<QLineEdit>(QStringLiteral("leadEmail")), QStringLiteral("  "));
    typeInto(named<QLineEdit>(QStringLiteral("leadCompany")), QStringLiteral(" Sami Co "));
    typeInto(named<QLineEdit>(QStringLiteral("leadSource")), QStringLiteral("fair"));
    typeInto(named<QLineEdit>(QStringLiteral("leadValue")), QStringLiteral("2500.75"));
    named<QPlainTextEdit>(QStringLiteral("leadNotes"))->setPlainText(QStringLiteral(" call back "));
    clickWidget(confirm());
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));

    const QList<QJsonObject> sent = bodies("POST", QStringLiteral("/crm/leads"));
    ASSERT_EQ(sent.size(), 2);
    // The name is trimmed, the status is new by default, and the lone point typed as the value is
    // sent as 0.
    EXPECT_EQ(sent[0], (QJsonObject{{"name", "Lina"}, {"status", "new"}, {"estimatedValue", 0}}));
    EXPECT_EQ(sent[1], (QJsonObject{{"name", "Sami"},
                                    {"status", "new"},
                                    {"estimatedValue", 2500.75},
                                    {"phone", "0501"},
                                    {"company", "Sami Co"},
                                    {"source", "fair"},
                                    {"notes", "call back"}}));
    EXPECT_TRUE(sent[1].value("estimatedValue").isDouble());
    // The dialog can be gone before the reloaded list is in, so the new row needs its own wait.
    ASSERT_TRUE(waitUntil([&] { return !page->loading() && rowOf(page, "Sami") >= 0; }, kSlowMachineMs));
}

} // namespace
