/*
 * Checks the follow-ups page from the rule for overdue entries up to the tiles, the add form and
 * the button that ends an entry. The rule is tested alone, by handing it records and a fixed
 * moment; the other tests store records in the test back office, open the page and read its tiles.
 * Saving or ending an entry is judged by the requests that arrive, the reloads they cause and what
 * the page then shows. Faults and delays set on the back office stand for refused and slow
 * answers. The role decides which buttons appear, so several tests change it while the page is
 * open.
 */
#include "screens/crm/follow_ups_screen.h"

#include "screens/crm/crm_page_fixture.h"
#include "support/contrast.h"
#include "support/glyph_ink.h"

#include <QGraphicsOpacityEffect>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Takes the due date as a JSON value, so that a record can hold whatever the service might send
// there. The type is fixed to "call"; tests that need another one overwrite or build it
// themselves.
QJsonObject followUp(const QString &id, const QJsonValue &due, bool completed = false)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), QStringLiteral("call")},
            {QStringLiteral("dueDate"), due},
            {QStringLiteral("completed"), completed}};
}

TEST(FollowUpsOverdueTest, OpenEntriesPastTheirDueInstantAreOverdue)
{
    TimeZoneScope zone("Asia/Riyadh");
    // One moment serves both to build the records and to judge them, so the time the test takes
    // cannot move an entry across its due instant.
    const QDateTime now = QDateTime::currentDateTime();
    const QString today = now.date().toString(Qt::ISODate);
    // Gives the moment so many minutes from now as UTC text. At 14:00 in Riyadh, utc(120) is 16:00
    // local and is written as 13:00 with a Z.
    const auto utc = [&](int minutes) { return now.addSecs(minutes * 60).toUTC().toString(Qt::ISODate); };
    // The text "true" takes the place of the boolean; the due date is today's midnight, already
    // past, so only a real completion could keep it from being overdue.
    QJsonObject textTrue = followUp("g", today);
    textTrue.insert(QStringLiteral("completed"), QStringLiteral("true"));
    struct Case {
        const char *what;
        QJsonObject record;
        bool overdue;
    };
    const std::vector<Case> cases = {
        {"yesterday", followUp("a", now.date().addDays(-1).toString(Qt::ISODate)), true},
        {"today as a date alone: local midnight", followUp("b", today), true},
        {"tomorrow", followUp("c", now.date().addDays(1).toString(Qt::ISODate)), false},
        // Read as local time, this one would lie three hours earlier, in the past.
        {"a Z time two hours ahead", followUp("d", utc(120)), false},
        {"a Z time a minute ago", followUp("e", utc(-1)), true},
        {"completed and past", followUp("f", today, true), false},
        {"completed must be exactly true", textTrue, true},
        {"unparsable", followUp("h", QStringLiteral("soon")), false},
        {"missing", QJsonObject{{QStringLiteral("id"), QStringLiteral("i")}}, false},
    };
    // Each failure names its case, since the loop reports the same line for all of them.
    for (const Case &c : cases)
        EXPECT_EQ(FollowUpsScreen::_overdue(c.record, now), c.overdue) << c.what;
}

class FollowUpsScreenTest : public CrmPageTest
{
protected:
    // Gives the tiles from top to bottom, leaving out hidden ones. The sort is needed because
    // findChildren follows the object tree and not the place on screen; y is relative to the
    // parent, so it orders tiles that share one.
    QList<QWidget *> tiles(FollowUpsScreen *page)
    {
        QList<QWidget *> found;
        for (QWidget *w : page->findChildren<QWidget *>(QStringLiteral("followUpTile")))
            if (w->isVisibleTo(page))
                found.append(w);
        std::sort(found.begin(), found.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        return found;
    }
    static QString textIn(QWidget *tile, const char *name)
    {
        auto *label = tile->findChild<QLabel *>(QLatin1String(name));
        return label ? test::withoutBidiMarks(label->text()) : QStringLiteral("<none>");
    }
};

// A date after Arabic letters keeps its order: "الاستحقاق: 2026-12-18" shows the year first from the left, as
// the created time below it does, in both languages.
TEST_F(FollowUpsScreenTest, TheDueDateReadsAsWrittenBesideArabicText)
{
    const test::ThemeScope theme;
    // The far year keeps the entry from being overdue, so the chip holds the date without the
    // overdue remark.
    office.setCollection(TestBackOffice::kFollowUps, {followUp(QStringLiteral("fu-1"), QStringLiteral("2099-12-18"))});
    for (const char *language : {"ar", "en"}) {
        LanguageScope texts{QLatin1StringView(language)};
        // Set on the host before the page is made, so that the page takes over the direction from
        // its parent.
        host->setLayoutDirection(QLatin1StringView(language) == QLatin1StringView("ar") ? Qt::RightToLeft
                                                                                        : Qt::LeftToRight);
        auto *page = openPage<FollowUpsScreen>();
        const QList<QWidget *> shown = tiles(page);
        ASSERT_EQ(shown.size(), 1) << language;
        auto *chip = shown[0]->findChild<QLabel *>(QStringLiteral("fuDueChip"));
        ASSERT_TRUE(chip) << language;
        // Compares where the pieces are drawn, not the text, which would be the same in either
        // order. A date turned round would read 18-12-2099 and put the day to the left of the
        // year.
        const int year = test::drawnAt(chip, QStringLiteral("2099"), chip->font());
        const int day = test::drawnAt(chip, QStringLiteral("18"), chip->font());
        ASSERT_TRUE(year >= 0 && day >= 0) << language << ": the date is not drawn whole";
        EXPECT_LT(year, day) << language << ": the date reads " << test::withoutBidiMarks(chip->text()).toStdString();
        // Removes the page before the next language, so that two pages never lie in the host
        // together.
        delete page;
    }
}

TEST_F(FollowUpsScreenTest, EntriesShowTypeCustomerDueChipAndCompletion)
{
    // Counted from the current day, so the open entry is overdue whenever the test runs.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    QJsonObject open = followUp(QStringLiteral("fu-1"), yesterday.toString(Qt::ISODate));
    open.insert(QStringLiteral("customer"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Sarah")}});
    open.insert(QStringLiteral("notes"), QStringLiteral("Ask about the order"));
    // Unlike the due date, the created time is converted: 21:15 UTC is 00:15 on the 11th in
    // Riyadh.
    open.insert(QStringLiteral("createdAt"), QStringLiteral("2026-01-10T21:15:00.000Z"));
    QJsonObject done = followUp(QStringLiteral("fu-2"), yesterday.toString(Qt::ISODate), true);
    done.insert(QStringLiteral("type"), QStringLiteral("email"));
    // Late in the evening UTC: already the next day in Riyadh, but the chip keeps the service's date.
    QJsonObject other{{QStringLiteral("id"), QStringLiteral("fu-3")},
                      {QStringLiteral("type"), QStringLiteral("sms")},
                      {QStringLiteral("customer"), QJsonObject{{QStringLiteral("name"), QJsonValue::Null}}},
                      {QStringLiteral("dueDate"), QStringLiteral("2099-03-05T23:30:00Z")}};
    // Without a type the tile falls back to "Note", as it does for the unknown "sms"; a due date
    // that cannot be read gives no chip at all.
    QJsonObject noType{{QStringLiteral("id"), QStringLiteral("fu-4")},
                       {QStringLiteral("dueDate"), QStringLiteral("x")}};
    // The list answers newest first.
    office.setCollection(TestBackOffice::kFollowUps, {noType, other, done, open});

    auto *page = openPage<FollowUpsScreen>();
    const QList<QWidget *> shown = tiles(page);
    ASSERT_EQ(shown.size(), 4);

    EXPECT_EQ(textIn(shown[0], "fuTypeChip"), QStringLiteral("Call"));
    EXPECT_EQ(textIn(shown[0], "fuCustomer"), QStringLiteral("Sarah"));
    EXPECT_EQ(textIn(shown[0], "fuDueChip"),
              QStringLiteral("Due: ") + yesterday.toString(Qt::ISODate) + QStringLiteral(" (overdue)"));
    EXPECT_TRUE(shown[0]->findChild<QLabel *>(QStringLiteral("fuDueChip"))->styleSheet().contains("#dc2626"));
    EXPECT_EQ(textIn(shown[0], "fuNotesText"), QStringLiteral("Ask about the order"));
    EXPECT_EQ(textIn(shown[0], "fuCreated"), QStringLiteral("2026-01-11 00:15"));
    // An open entry has no effect set on it, while the completed one below is faded to 0.6.
    EXPECT_EQ(shown[0]->graphicsEffect(), nullptr);

    // Completed: never overdue, faded, with the disabled green check even for a cashier.
    EXPECT_EQ(textIn(shown[1], "fuTypeChip"), QStringLiteral("Email"));
    EXPECT_EQ(textIn(shown[1], "fuDueChip"), QStringLiteral("Due: ") + yesterday.toString(Qt::ISODate));
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(shown[1]->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.6);
    auto *check = shown[1]->findChild<QToolButton *>(QStringLiteral("fuCompleted"));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(check->toolTip(), QStringLiteral("Completed"));

    EXPECT_EQ(textIn(shown[2], "fuTypeChip"), QStringLiteral("Note"));
    // A customer whose name is null counts as none, so the tile has no customer label.
    EXPECT_EQ(textIn(shown[2], "fuCustomer"), QStringLiteral("<none>"));
    EXPECT_EQ(textIn(shown[2], "fuDueChip"), QStringLiteral("Due: 2099-03-05"));
    EXPECT_EQ(textIn(shown[3], "fuTypeChip"), QStringLiteral("Note"));
    EXPECT_EQ(textIn(shown[3], "fuDueChip"), QStringLiteral("<none>"));

    // A cashier may add but not end a follow-up.
    EXPECT_TRUE(named<QPushButton>(QStringLiteral("fuAdd"))->isVisible());
    EXPECT_TRUE(page->findChildren<QToolButton *>(QStringLiteral("fuEnd")).isEmpty());
}

TEST_F(FollowUpsScreenTest, AnUntouchedFormSendsTypeAndTwoNullsThenTheListReloads)
{
    // The first load fails on purpose, so that the page starts with an error which the reload
    // after the save has to clear.
    office.setFault("GET", QStringLiteral("/crm/followups"), BackOfficeFault::withStatus(500));
    auto *page = openPage<FollowUpsScreen>();
    EXPECT_TRUE(page->loadError().has_value());
    EXPECT_TRUE(named<QLabel>(QStringLiteral("fuMessage"))->text().startsWith(QStringLiteral("Loading failed\n")));
    // The fault must be gone before the form is saved, or the reload would fail as well.
    office.clearFaults();

    QDialog *form = openForm("fuAdd");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(named<QPushButton>(QStringLiteral("fuDue"))->text(), QStringLiteral("Due date (optional)"));
    auto *customers = named<QComboBox>(QStringLiteral("fuCustomerChoice"));
    // One entry more than there are customers: the dash at 0 stands for no customer, and customer
    // n sits at n + 1.
    ASSERT_EQ(customers->count(), pos->customers().size() + 1);
    EXPECT_EQ(customers->itemText(0), QStringLiteral("—"));
    EXPECT_EQ(customers->itemText(1), pos->customers().first().name);
    // Counted before the save, so that the reload it causes shows as exactly one more.
    const int loads = listLoads(QStringLiteral("followups"));
    clickWidget(confirm());
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));
    // The count rises when the request arrives, which is before its answer is shown; waiting for
    // the loading to end as well makes the checks below see the new list.
    ASSERT_TRUE(waitUntil([&] { return listLoads(QStringLiteral("followups")) == loads + 1 && !page->loading(); },
                          kSlowMachineMs));
    EXPECT_EQ(bodies("POST", QStringLiteral("/crm/followups")),
              QList<QJsonObject>({QJsonObject{{QStringLiteral("type"), QStringLiteral("call")},
                                              {QStringLiteral("customerId"), QJsonValue::Null},
                                              {QStringLiteral("dueDate"), QJsonValue::Null}}}));
    // The new entry shows, not the old error.
    EXPECT_FALSE(page->loadError().has_value());
    EXPECT_EQ(tiles(page).size(), office.collection(TestBackOffice::kFollowUps).size());
}

TEST_F(FollowUpsScreenTest, AFilledFormSendsTheChoicesAndTheDueDatePicked)
{
    openPage<FollowUpsScreen>();
    ASSERT_NE(openForm("fuAdd"), nullptr);
    // Entry 2 is the meeting type, as the body sent below shows.
    choose(named<QComboBox>(QStringLiteral("fuType")), 2);
    // Entry 2 is the second customer, at(1), because the dash takes entry 0.
    choose(named<QComboBox>(QStringLiteral("fuCustomerChoice")), 2);
    auto *due = named<QPushButton>(QStringLiteral("fuDue"));
    // Two answers for two taps, taken in order: a date, then a dismissal.
    pickers.dates = {QDate(2025, 3, 5), std::nullopt};
    clickWidget(due);
    ASSERT_TRUE(waitUntil([&] { return test::withoutBidiMarks(due->text()) == QStringLiteral("Due: 2025-03-05"); },
                          kSlowMachineMs));
    clickWidget(due); // dismissed: the date stays
    // The second tap leaves the text as it was, so only the recorded ask tells that the picker has
    // answered.
    ASSERT_TRUE(waitUntil([&] { return pickers.dateAsks.size() == 2; }, kSlowMachineMs));
    EXPECT_EQ(test::withoutBidiMarks(due->text()), QStringLiteral("Due: 2025-03-05"));
    ASSERT_EQ(pickers.dateAsks.size(), 2);
    EXPECT_EQ(pickers.dateAsks[0].initial, QDate::currentDate());
    EXPECT_EQ(pickers.dateAsks[0].first, QDate(2020, 1, 1));
    EXPECT_EQ(pickers.dateAsks[0].last, QDate(2100, 1, 1));
    // The second ask starts from the date already picked, not from today.
    EXPECT_EQ(pickers.dateAsks[1].initial, QDate(2025, 3, 5));
    named<QPlainTextEdit>(QStringLiteral("fuNotes"))->setPlainText(QStringLiteral("  bring samples \n"));

    clickWidget(confirm());
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));
    // The due date goes out as a plain date with no time or zone, and the notes lose their outer
    // blanks and the line break.
    EXPECT_EQ(bodies("POST", QStringLiteral("/crm/followups")),
              QList<QJsonObject>({QJsonObject{{QStringLiteral("type"), QStringLiteral("meeting")},
                                              {QStringLiteral("customerId"), pos->customers().at(1).id},
                                              {QStringLiteral("dueDate"), QStringLiteral("2025-03-05")},
                                              {QStringLiteral("notes"), QStringLiteral("bring samples")}}}));
}

TEST_F(FollowUpsScreenTest, ARefusedSaveKeepsTheFormAndADismissalWhileSavingReloadsNothing)
{
    openPage<FollowUpsScreen>();
    ASSERT_NE(openForm("fuAdd"), nullptr);
    named<QPlainTextEdit>(QStringLiteral("fuNotes"))->setPlainText(QStringLiteral("kept"));
    // The dialog is expected to show the service's message without its "Exception: " prefix.
    office.setFault("POST", QStringLiteral("/crm/followups"),
                    BackOfficeFault::withStatus(422, R"({"message":"Exception: Due date is in the past"})"));
    clickWidget(confirm());
    ASSERT_TRUE(waitUntil([&] { return !dialogError().isEmpty(); }, kSlowMachineMs));
    EXPECT_EQ(dialogError(), QStringLiteral("Due date is in the past"));
    EXPECT_TRUE(confirm()->isEnabled());
    EXPECT_EQ(named<QPlainTextEdit>(QStringLiteral("fuNotes"))->toPlainText(), QStringLiteral("kept"));

    // A slow save: both buttons wait, then Escape dismisses the form; its late success reloads nothing.
    office.setFault("POST", QStringLiteral("/crm/followups"), BackOfficeFault::delayed(400));
    // Counted while the form is still open, to be compared once the late answer is in.
    const int loads = listLoads(QStringLiteral("followups"));
    // The checks that follow run without a wait: the form must change its buttons within the tap
    // itself, so that a second tap finds them disabled.
    clickWidget(confirm());
    EXPECT_TRUE(dialogError().isEmpty()); // a request clears the error line at its start
    EXPECT_EQ(confirm()->text(), QStringLiteral("Saving…"));
    EXPECT_FALSE(confirm()->isEnabled());
    EXPECT_FALSE(named<QPushButton>(QStringLiteral("crmDialogCancel"))->isEnabled());
    // Escape still closes the form although its cancel button is disabled; the request already
    // sent goes on.
    QTest::keyClick(dialogs().constLast(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));
    // The fourth entry is the late save reaching the service, which shows that dismissing the form
    // did not undo it.
    ASSERT_TRUE(waitUntil([&] { return office.collection(TestBackOffice::kFollowUps).size() == 4; }, kSlowMachineMs));
    // Waits until no request holds the controller, so that a reload started by the late answer
    // would be in the count below.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(listLoads(QStringLiteral("followups")), loads);
}

TEST_F(FollowUpsScreenTest, CancelSendsNothingAndReloadsNothing)
{
    openPage<FollowUpsScreen>();
    const int loads = listLoads(QStringLiteral("followups"));
    ASSERT_NE(openForm("fuAdd"), nullptr);
    clickWidget(named<QPushButton>(QStringLiteral("crmDialogCancel")));
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));
    // Gives a save or reload started by mistake the time to arrive before the counts are read.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/crm/followups")), 0);
    EXPECT_EQ(listLoads(QStringLiteral("followups")), loads);
}

} // namespace

namespace {

TEST_F(FollowUpsScreenTest, EndingAFollowUpNeedsTheEditRightAndAnId)
{
    QJsonObject noId = followUp(QString(), QStringLiteral("2099-01-01"));
    // The key is taken out altogether, so the record has no id at all and not merely an empty one.
    noId.remove(QStringLiteral("id"));
    office.setCollection(TestBackOffice::kFollowUps,
                         {noId, followUp(QStringLiteral("fu-7"), QStringLiteral("2099-01-01"))});
    auto *page = openPage<FollowUpsScreen>();
    EXPECT_TRUE(page->findChildren<QToolButton *>(QStringLiteral("fuEnd")).isEmpty());

    // No wait follows, so the tiles must be redrawn before the change of role returns.
    holdRole(QStringLiteral("manager")); // live: the page redraws with the new right
    QList<QToolButton *> ends = page->findChildren<QToolButton *>(QStringLiteral("fuEnd"));
    ASSERT_EQ(ends.size(), 1); // the entry without an id offers nothing
    EXPECT_EQ(ends[0]->toolTip(), QStringLiteral("End follow-up"));

    // The fault names the route with its :id placeholder, while the requests are looked up below
    // by the real path with fu-7.
    office.setFault("PATCH", QStringLiteral("/crm/followups/:id/complete"),
                    BackOfficeFault::withStatus(500, R"({"message":"Exception: Try later"})"));
    ends[0]->click();
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }, kSlowMachineMs));
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Try later")});
    office.clearFaults();

    // The button is looked up again, because the page may have rebuilt its tiles since the first
    // attempt and the old pointer could be gone.
    page->findChildren<QToolButton *>(QStringLiteral("fuEnd")).value(0)->click();
    ASSERT_TRUE(waitUntil([&] { return !page->findChildren<QToolButton *>(QStringLiteral("fuCompleted")).isEmpty(); },
                          kSlowMachineMs));
    const QList<LoggedRequest> completes = office.requests("PATCH", QStringLiteral("/crm/followups/fu-7/complete"));
    // Two requests arrived, the refused one and the accepted one; a failure must leave the entry
    // open to another try. The id travels in the path, so the body is empty.
    ASSERT_EQ(completes.size(), 2);
    EXPECT_TRUE(completes.last().body.isEmpty());
    EXPECT_TRUE(page->findChildren<QToolButton *>(QStringLiteral("fuEnd")).isEmpty());

    // Signed out, even adding is withdrawn, though the page stays open.
    holdRole(std::nullopt);
    EXPECT_FALSE(named<QPushButton>(QStringLiteral("fuAdd"))->isVisible());
}

TEST_F(FollowUpsScreenTest, ADoubleTapOnEndSendsOneRequest)
{
    office.setCollection(TestBackOffice::kFollowUps, {followUp(QStringLiteral("fu-7"), QStringLiteral("2099-01-01"))});
    holdRole(QStringLiteral("manager"));
    auto *page = openPage<FollowUpsScreen>();
    // The delay keeps the first request under way while the second tap is made.
    office.setFault("PATCH", QStringLiteral("/crm/followups/:id/complete"), BackOfficeFault::delayed(150));
    clickWidget(page->findChild<QToolButton *>(QStringLiteral("fuEnd")));
    // Looked up again after the tap, since the tile may have been redrawn; the button now there
    // must be disabled.
    QToolButton *again = page->findChild<QToolButton *>(QStringLiteral("fuEnd"));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isEnabled());
    clickWidget(again);
    // Calling the slot directly goes round the disabled button, so the page itself must refuse an
    // entry that is already being ended.
    page->_complete(page->records().first()); // as a tap past the greyed button would
    ASSERT_TRUE(waitUntil([&] { return !page->findChildren<QToolButton *>(QStringLiteral("fuCompleted")).isEmpty(); },
                          kSlowMachineMs));
    // A second request could still be on its way when the tile turns completed, so the count is
    // read only once everything has ended.
    ASSERT_TRUE(requestsSettled());
    EXPECT_EQ(office.requestCount("PATCH", QStringLiteral("/crm/followups/fu-7/complete")), 1);
    EXPECT_EQ(toasts(), QStringList{});
}

} // namespace
