/*
 * Opens the date and time pickers inside a window and answers them as a user would, with the OK
 * button or Escape. Each test starts a detached coroutine that awaits the picker and writes to an
 * Answer on the test's stack, fetches the dialog from the window's overlay, works on its widgets
 * and waits for the answer. The calendar tests run once for each language and also read the
 * calendar's model, arrows and pixels. A test has to see its dialog answered before it ends, since
 * the coroutine still holds the address of its Answer.
 */
#include "components/pickers.h"

#include "components/app_icons.h"
#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "support/contrast.h"
#include "support/pos_controller_fixture.h"
#include "support/review_shot.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tamrik;
using tamrik::test::clickWidget;
using tamrik::test::kSlowMachineMs;
using tamrik::test::waitUntil;

namespace {

// An empty value is a real answer, that of a dismissed dialog, so done is needed to tell it from a
// dialog that is still open.
template <typename T> struct Answer {
    bool done = false;
    std::optional<T> value;
};

// The out pointer is used after the dialog closes, so the Answer must still exist then. The value
// is written before done, so whoever waits for done can read the value at once.
QCoro::Task<void> askDate(QWidget *host, QDate initial, Answer<QDate> *out)
{
    out->value = co_await Pickers::inWindow().pickDate(host, initial, QDate(2020, 1, 1), QDate(2100, 1, 1));
    out->done = true;
}

// Hands its answer over as askDate does, but a time has no first and last value to pass.
QCoro::Task<void> askTime(QWidget *host, QTime initial, Answer<QTime> *out)
{
    out->value = co_await Pickers::inWindow().pickTime(host, initial);
    out->done = true;
}

class PickersTest : public ::testing::Test
{
protected:
    QWidget window;
    void SetUp() override
    {
        window.resize(900, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Waits for the dialog, as the detached coroutine may open it later. On a timeout value(0)
    // gives null instead of reading past an empty list, which is why the callers assert the
    // pointer.
    QDialog *shown()
    {
        EXPECT_TRUE(waitUntil([&] { return !WindowOverlay::of(&window)->openDialogs().isEmpty(); }, kSlowMachineMs));
        return WindowOverlay::of(&window)->openDialogs().value(0);
    }
};

TEST_F(PickersTest, TheCalendarKeepsToItsRangeAndGivesTheDayChosen)
{
    Answer<QDate> answer;
    startDetached(askDate(&window, QDate(2025, 3, 5), &answer));
    QDialog *dialog = shown();
    ASSERT_NE(dialog, nullptr);
    auto *calendar = dialog->findChild<QCalendarWidget *>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 3, 5));
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2100, 1, 1));
    calendar->setSelectedDate(QDate(2019, 6, 1)); // outside: held at the first day
    EXPECT_EQ(calendar->selectedDate(), QDate(2020, 1, 1));
    // A day inside the range and different from both the initial one and the limit, so the answer
    // can only come from this selection.
    calendar->setSelectedDate(QDate(2026, 7, 9));
    clickWidget(dialog->findChild<QPushButton *>(QStringLiteral("pickerOk")));
    ASSERT_TRUE(waitUntil([&] { return answer.done; }, kSlowMachineMs));
    EXPECT_EQ(answer.value, QDate(2026, 7, 9));
}

// The texts are Arabic here (none set): the dialog is right to left.
TEST_F(PickersTest, TheTimeFieldIsA24HourClockAndEscapeDismissesIt)
{
    Answer<QTime> answer;
    // The 45 seconds are there to be left out: the field shows 14:07.
    startDetached(askTime(&window, QTime(14, 7, 45), &answer));
    QDialog *dialog = shown();
    ASSERT_NE(dialog, nullptr);
    auto *field = dialog->findChild<QTimeEdit *>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->displayFormat(), QStringLiteral("HH:mm"));
    EXPECT_EQ(field->text(), QStringLiteral("14:07"));
    field->setTime(QTime(21, 30));
    clickWidget(dialog->findChild<QPushButton *>(QStringLiteral("pickerOk")));
    ASSERT_TRUE(waitUntil([&] { return answer.done; }, kSlowMachineMs));
    EXPECT_EQ(answer.value, QTime(21, 30));

    Answer<QTime> dismissed;
    startDetached(askTime(&window, QTime(9, 0), &dismissed));
    // shown() takes the first open dialog, so the time picker answered above must have left the
    // overlay's list by now.
    dialog = shown();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return dismissed.done; }, kSlowMachineMs));
    // Escape gives no value at all, not the 9:00 that the dialog opened with.
    EXPECT_EQ(dismissed.value, std::nullopt);
}

// The calendar as it reads in each language: its month, the first column of its week, its weekend in red, and
// where its month arrows stand, point and go.
struct CalendarCase {
    // Sets the language of the test and also names it in the suite, so it must be unique among the
    // cases.
    const char *language;
    QString month;    // November 2026 shown
    QString firstDay; // heading of the week's first column (the start side)
    // In ascending order of Qt's day numbers, because the days found are sorted before the
    // comparison: Friday is 5, Saturday 6 and Sunday 7.
    QList<Qt::DayOfWeek> weekend;
    QString year;
};

class CalendarLanguage : public PickersTest, public ::testing::WithParamInterface<CalendarCase>
{
};

TEST_P(CalendarLanguage, ReadsAsThePagesLanguageDoes)
{
    const tamrik::test::ThemeScope theme; // the orange bar of the program's highlight
    const CalendarCase &c = GetParam();
    const bool english = QByteArrayView(c.language) == "en";
    const tamrik::test::LanguageScope language{QString::fromLatin1(c.language)};
    // Language and direction are set before the picker opens, so the calendar is built in them.
    window.setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
    Answer<QDate> answer;
    startDetached(askDate(&window, QDate(2026, 11, 10), &answer));
    QDialog *dialog = shown();
    ASSERT_NE(dialog, nullptr);
    auto *calendar = dialog->findChild<QCalendarWidget *>();
    ASSERT_NE(calendar, nullptr);
    // QCalendarWidget offers no access to its inner widgets; these are the object names Qt itself
    // gives them.
    auto *month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    auto *year = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_TRUE(month && year && view);
    EXPECT_EQ(month->text(), c.month);
    EXPECT_EQ(year->text(), c.year);

    // The headings row, in screen order from the start side; a day's colour from a cell of the second week.
    QAbstractItemModel *days = view->model();
    // Row 0 of the model holds the headings, and a column without one is no day of the week.
    QList<int> columns;
    for (int col = 0; col < days->columnCount(); ++col)
        if (!days->data(days->index(0, col)).toString().isEmpty())
            columns.append(col);
    // Sorted by where the columns are drawn, not by their index in the model: in Arabic the week
    // starts at the right, so the largest x comes first.
    std::sort(columns.begin(), columns.end(), [&](int a, int b) {
        const int ax = view->visualRect(days->index(0, a)).x(), bx = view->visualRect(days->index(0, b)).x();
        return english ? ax < bx : ax > bx;
    });
    ASSERT_EQ(columns.size(), 7);
    EXPECT_EQ(days->data(days->index(0, columns.first())).toString(), c.firstDay);
    QList<Qt::DayOfWeek> red;
    for (int col : columns) {
        // The first of November 2026 is a Sunday, so row 3 lies wholly inside the month whichever
        // day the week starts on, and its numbers make valid November dates. A cell with 14, for
        // example, is a Saturday.
        const QDate day = QDate(2026, 11, days->data(days->index(3, col)).toInt());
        if (days->data(days->index(3, col), Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::red))
            red.append(Qt::DayOfWeek(day.dayOfWeek()));
    }
    // The columns were read in screen order, so the Arabic week, which begins on Saturday, gives
    // Saturday before Friday; sorting makes it 5, 6 as in the case.
    std::sort(red.begin(), red.end());
    EXPECT_EQ(red, c.weekend);

    // Earlier months lie on the start side of the line: its arrow stands there and points there.
    auto *previous = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"));
    auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"));
    ASSERT_TRUE(previous && next);
    // Icons cannot be compared directly, so both are drawn at the same size and their pixels
    // compared. This needs the expected icons to have the same colour and size as the calendar's
    // own.
    const auto drawn = [](const QIcon &icon) { return icon.pixmap(16).toImage(); };
    const QIcon left = appIcon(AppIcon::ArrowLeft, Qt::white, 20);
    const QIcon right = appIcon(AppIcon::ArrowRight, Qt::white, 20);
    EXPECT_EQ(drawn(previous->icon()), drawn(english ? left : right));
    EXPECT_EQ(drawn(next->icon()), drawn(english ? right : left));
    // The earlier month is on the left in English only, so the comparison must be true there and
    // false in Arabic.
    EXPECT_EQ(previous->mapTo(calendar, QPoint()).x() < next->mapTo(calendar, QPoint()).x(), english);
    // From November one step back gives 10, and two steps forward give 12. The last click also
    // leaves the pointer on the next arrow for the pictures below.
    clickWidget(previous);
    EXPECT_EQ(calendar->monthShown(), 10);
    clickWidget(next);
    clickWidget(next);
    EXPECT_EQ(calendar->monthShown(), 12);
    // The pointer rests on an arrow: both stand flat on the bar, white, with nothing green and no white box.
    tamrik::test::keepForReview(dialog, QStringLiteral("date_picker_") + QLatin1String(c.language));
    for (QToolButton *arrow : {previous, next}) {
        const QImage picture = tamrik::test::grabInPlace(arrow);
        const QColor ground = tamrik::test::commonestColour(picture);
        // Tells the orange bar from a white box: white has equal red and green, so it cannot pass
        // by 60, and its blue of 255 fails the next check as well.
        EXPECT_GT(ground.red(), ground.green() + 60) << arrow->objectName().toStdString() << ": not on the bar";
        EXPECT_LT(ground.blue(), 120) << arrow->objectName().toStdString() << ": in a box";
        int green = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor p = picture.pixelColor(x, y);
                // A pixel counts as green when its green exceeds its red by more than 30; the
                // white of the arrow and the orange of the bar do not.
                green += p.green() > p.red() + 30 ? 1 : 0;
            }
        EXPECT_EQ(green, 0) << arrow->objectName().toStdString();
    }
    // The coroutine must finish while answer is still in scope.
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer.done; }, kSlowMachineMs));
}

// The cell the calendar marks holds the chosen day, in the week of either language and after the month shown
// moved away and back.
TEST_P(CalendarLanguage, MarksTheChosenDay)
{
    const bool english = QByteArrayView(GetParam().language) == "en";
    const tamrik::test::LanguageScope language{QString::fromLatin1(GetParam().language)};
    window.setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
    Answer<QDate> answer;
    // A December day, so that the step to the next month also crosses into a new year and the
    // month shown goes from 12 to 1.
    startDetached(askDate(&window, QDate(2026, 12, 17), &answer));
    QDialog *dialog = shown();
    ASSERT_NE(dialog, nullptr);
    auto *calendar = dialog->findChild<QCalendarWidget *>();
    ASSERT_NE(calendar, nullptr);
    auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(view, nullptr);
    const auto dayIn = [&](const QModelIndex &cell) { return view->model()->data(cell).toInt(); };
    // The view keeps a current cell and a selection separately; both must hold the chosen day, and
    // just one cell may be selected.
    const auto expectMarked = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(dayIn(view->currentIndex()), calendar->selectedDate().day());
        const QModelIndexList selected = view->selectionModel()->selectedIndexes();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(dayIn(selected.first()), 17);
    };
    expectMarked("opened");
    clickWidget(calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")));
    ASSERT_EQ(calendar->monthShown(), 1);
    // While January is shown the current cell is compared with the calendar's own selected day,
    // not with a fixed 17; that number is asked for again once December is back.
    EXPECT_EQ(dayIn(view->currentIndex()), calendar->selectedDate().day());
    clickWidget(calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")));
    ASSERT_EQ(calendar->monthShown(), 12);
    expectMarked("back on its month");
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer.done; }, kSlowMachineMs));
}

// Runs both calendar tests for each case. The last argument names them after the language, and
// GoogleTest accepts only letters, digits and underscores in such a name.
INSTANTIATE_TEST_SUITE_P(Languages, CalendarLanguage,
                         ::testing::Values(
                             // Latin digits in both: the year reads as every other number of the program.
                             CalendarCase{"ar",
                                          QStringLiteral("نوفمبر"),
                                          QStringLiteral("السبت"),
                                          {Qt::Friday, Qt::Saturday},
                                          QStringLiteral("2026")},
                             // The toolkit's own English calendar.
                             CalendarCase{"en",
                                          QStringLiteral("November"),
                                          QStringLiteral("Mon"),
                                          {Qt::Saturday, Qt::Sunday},
                                          QStringLiteral("2026")}),
                         [](const auto &info) { return std::string(info.param.language); });

} // namespace
