/*
 * Drives the appointments page against the test back office: reads the rows its table shows,
 * narrows them by search, and creates appointments through the add form. The fixture stores three
 * records before a page opens, because the page loads its list as it comes up. The form tests fill
 * the dialog, queue the answers the date and time pickers will give, confirm, and compare the JSON
 * body that reached the service. Times are shown and sent as Riyadh local time.
 */
#include "screens/crm/appointments_screen.h"

#include "screens/crm/crm_page_fixture.h"

#include <QPlainTextEdit>

using namespace tamrik;
using namespace tamrik::test;

namespace {

class AppointmentsScreenTest : public CrmPageTest
{
protected:
    // The records go in after the base set-up and before openPage, whose first load reads them.
    // They cover an unreadable start with an unknown status and no customer, a start without a
    // zone, and a start in UTC. The table is expected to list them in the reverse of this order.
    void SetUp() override
    {
        CrmPageTest::SetUp();
        office.setCollection(
            TestBackOffice::kAppointments,
            {QJsonObject{{"id", "a-3"}, {"title", "Walk-in"}, {"startTime", "later"}, {"status", "rescheduled"}},
             QJsonObject{{"id", "a-2"},
                         {"title", "Fitting"},
                         {"customer", QJsonObject{{"name", "Sarah"}}},
                         {"startTime", "2026-01-10T16:00:00"},
                         {"status", "cancelled"}},
             QJsonObject{{"id", "a-1"},
                         {"title", "Tasting"},
                         {"customer", QJsonObject{{"name", "Omar"}}},
                         {"startTime", "2026-01-10T09:30:00Z"},
                         {"status", "no_show"}}});
    }
    // Opens the form; the moment before and after, cut to the minute.
    QPair<QString, QString> openFormTimed()
    {
        // Two readings allow for the minute turning while the form opens: with 10:59 before and
        // 11:00 after, either one is a right default.
        const QString before = QDateTime::currentDateTime().toString("yyyy-MM-dd'T'HH:mm");
        // EXPECT and not ASSERT, since GoogleTest allows its fatal checks only in functions that
        // return void.
        EXPECT_NE(openForm("apptAdd"), nullptr);
        return {before, QDateTime::currentDateTime().toString("yyyy-MM-dd'T'HH:mm")};
    }
};

TEST_F(AppointmentsScreenTest, StartsShowInLocalTimeAndStatusesByTheirLabels)
{
    auto *page = openPage<AppointmentsScreen>();
    // Riyadh is three hours ahead of UTC; a time without a zone is local already.
    EXPECT_EQ(shownRows(page), (QList<QStringList>{{"Tasting", "Omar", "2026-01-10 12:30", "No-show"},
                                                   {"Fitting", "Sarah", "2026-01-10 16:00", "Cancelled"},
                                                   {"Walk-in", "—", "—", "rescheduled"}}));
    // Column 3 is the status: no-show is red, while cancelled and the unknown "rescheduled" share
    // one grey.
    const RecordsModel *model = page->table()->model();
    EXPECT_EQ(model->cell(0, 3).color, QColor(0xDC2626));
    EXPECT_EQ(model->cell(1, 3).color, QColor(0x6B7280));
    EXPECT_EQ(model->cell(2, 3).color, QColor(0x6B7280));

    // Nobody signed in: no add button, and the search still works; a record without a customer is
    // found by its title.
    holdRole(std::nullopt);
    EXPECT_EQ(named<QPushButton>(QStringLiteral("apptAdd")), nullptr);
    // The blanks around the word and its capitals must not matter to the match.
    typeSearch(page, QStringLiteral(" WALK "));
    ASSERT_EQ(shownRows(page).size(), 1);
    EXPECT_EQ(shownRows(page)[0][0], QStringLiteral("Walk-in"));
    // The text spans two fields: "ing sar" is found in "Fitting Sarah", the title and the customer
    // joined by one blank.
    typeSearch(page, QStringLiteral("ing sar"));
    ASSERT_EQ(shownRows(page).size(), 1);
    EXPECT_EQ(shownRows(page)[0][0], QStringLiteral("Fitting"));
}

TEST_F(AppointmentsScreenTest, AnUntouchedStartIsTheOpeningMinuteAndABlankTitleIsRefused)
{
    openPage<AppointmentsScreen>();
    const auto [before, after] = openFormTimed();
    auto *title = named<QLineEdit>(QStringLiteral("apptTitle"));
    typeInto(title, QStringLiteral("   "));
    clickWidget(confirm());
    EXPECT_EQ(dialogError(), QStringLiteral("Title is required"));
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/crm/appointments")), 0);

    // The refusal left the form open, so the same field is filled again; its outer blanks are gone
    // from the body sent.
    typeInto(title, QStringLiteral("  Tasting "));
    named<QPlainTextEdit>(QStringLiteral("apptNotes"))->setPlainText(QStringLiteral("   "));
    clickWidget(confirm());
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));
    const QList<QJsonObject> sent = bodies("POST", QStringLiteral("/crm/appointments"));
    ASSERT_EQ(sent.size(), 1);
    const QString start = sent[0].value("startTime").toString();
    // Cut to the minute, local, no zone: one of the two minutes around the opening.
    EXPECT_TRUE(start == before || start == after) << start.toStdString();
    // Comparing the whole object also proves that the blank notes were left out and not sent as an
    // empty string.
    EXPECT_EQ(sent[0], (QJsonObject{{"title", "Tasting"}, {"customerId", QJsonValue::Null}, {"startTime", start}}));
}

TEST_F(AppointmentsScreenTest, PickingTheStartTakesTheDayThenTheHour)
{
    openPage<AppointmentsScreen>();
    openFormTimed();
    auto *button = named<QPushButton>(QStringLiteral("apptStart"));
    const QString opened = test::withoutBidiMarks(button->text());
    ASSERT_TRUE(opened.startsWith(QStringLiteral("Start time: ")));
    // The text ends in "HH:mm", so its last five characters are the hour and minute to compare
    // with later.
    const QString openedHour = opened.right(5);

    // A dismissed day changes nothing and asks for no hour.
    pickers.dates = {std::nullopt};
    clickWidget(button);
    // A dismissal changes no text that could be waited for, so the wait is on the recorded ask.
    ASSERT_TRUE(waitUntil([&] { return pickers.dateAsks.size() == 1; }, kSlowMachineMs));
    EXPECT_TRUE(pickers.timeAsks.isEmpty());
    EXPECT_EQ(test::withoutBidiMarks(button->text()), opened);
    EXPECT_EQ(pickers.dateAsks[0].initial, QDate::currentDate());
    EXPECT_EQ(pickers.dateAsks[0].first, QDate(2020, 1, 1));
    EXPECT_EQ(pickers.dateAsks[0].last, QDate(2100, 1, 1));

    // A new day with the hour picker dismissed keeps the old hour and minute.
    pickers.dates = {QDate(2026, 5, 9)};
    pickers.times = {std::nullopt};
    clickWidget(button);
    ASSERT_TRUE(waitUntil([&] { return test::withoutBidiMarks(button->text()) != opened; }, kSlowMachineMs));
    EXPECT_EQ(test::withoutBidiMarks(button->text()), QStringLiteral("Start time: 2026-05-09 ") + openedHour);

    pickers.dates = {QDate(2026, 5, 10)};
    pickers.times = {QTime(21, 15)};
    clickWidget(button);
    ASSERT_TRUE(waitUntil([&] { return test::withoutBidiMarks(button->text()) == "Start time: 2026-05-10 21:15"; },
                          kSlowMachineMs));
    // Both pickers reopen at the form's present value: the day at 9 May, picked one step earlier,
    // and the hour at the opening one, which the dismissed picker left alone.
    EXPECT_EQ(pickers.dateAsks.last().initial, QDate(2026, 5, 9));
    EXPECT_EQ(pickers.timeAsks.last().toString("HH:mm"), openedHour);

    typeInto(named<QLineEdit>(QStringLiteral("apptTitle")), QStringLiteral("Fitting"));
    // Entry 0 stands for no customer, so entry 1 is the first customer of the catalog.
    choose(named<QComboBox>(QStringLiteral("apptCustomer")), 1);
    named<QPlainTextEdit>(QStringLiteral("apptNotes"))->setPlainText(QStringLiteral(" bring the size chart "));
    clickWidget(confirm());
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));
    EXPECT_EQ(bodies("POST", QStringLiteral("/crm/appointments")),
              QList<QJsonObject>({{{"title", "Fitting"},
                                   {"customerId", pos->customers().first().id},
                                   {"startTime", "2026-05-10T21:15"},
                                   {"notes", "bring the size chart"}}}));
}

} // namespace
