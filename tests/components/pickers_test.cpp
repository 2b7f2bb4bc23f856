#include "components/pickers.h"

#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

using namespace tamrik;
using tamrik::test::clickWidget;
using tamrik::test::kSlowMachineMs;
using tamrik::test::waitUntil;

namespace {

template <typename T> struct Answer {
    bool done = false;
    std::optional<T> value;
};

QCoro::Task<void> askDate(QWidget *host, QDate initial, Answer<QDate> *out)
{
    out->value = co_await Pickers::inWindow().pickDate(host, initial, QDate(2020, 1, 1), QDate(2100, 1, 1));
    out->done = true;
}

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
    calendar->setSelectedDate(QDate(2026, 7, 9));
    clickWidget(dialog->findChild<QPushButton *>(QStringLiteral("pickerOk")));
    ASSERT_TRUE(waitUntil([&] { return answer.done; }, kSlowMachineMs));
    EXPECT_EQ(answer.value, QDate(2026, 7, 9));
}

// The texts are Arabic here (none set): the dialog is right to left.
TEST_F(PickersTest, TheTimeFieldIsA24HourClockAndEscapeDismissesIt)
{
    Answer<QTime> answer;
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
    dialog = shown();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return dismissed.done; }, kSlowMachineMs));
    EXPECT_EQ(dismissed.value, std::nullopt);
}

} // namespace
