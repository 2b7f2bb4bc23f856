/*
 * Shows toasts on a real window and checks where the card comes up, its colour, its fade, which
 * clicks it takes and when it is deleted. A test calls showAppToast, finds the card by its object
 * name and reads its opacity effect to see how far the slide has come. The times sit in settings
 * shared through toastDurations(), which the fixture shortens and puts back. The toasts move on
 * the event loop, so end states are awaited with a generous limit.
 */
#include "components/app_toast.h"
#include "components/window_overlay.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tamrik;
using tamrik::test::clickWindowAt;
using tamrik::test::kSlowMachineMs;

namespace {

class ToastTest : public ::testing::Test
{
protected:
    // Saves the shared durations before anything here can fail: GoogleTest runs TearDown even
    // after a fatal failure in SetUp, and it would otherwise write back values that were never
    // read.
    void SetUp() override
    {
        saved = toastDurations();
        toastDurations() = {.slideMs = 60, .lifeMs = 400};
        window.resize(900, 600);
        headerButton = new QPushButton(QStringLiteral("header"), &window);
        // In the top left corner, at the height where toasts come up but well left of the centre
        // at x = 450, so a short toast leaves it uncovered.
        headerButton->setGeometry(0, 0, 120, 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { toastDurations() = saved; }

    // Searches the whole tree below the window. The tests rely on the order of the result: at(0)
    // is the oldest toast, the last one the newest.
    QList<QWidget *> toasts() const { return window.findChildren<QWidget *>(QStringLiteral("appToast")); }
    static double opacity(QWidget *toast)
    {
        // The cast is unchecked, so the toast must still exist and carry an opacity effect. Tests
        // that outlive a toast look at a QPointer first.
        return static_cast<QGraphicsOpacityEffect *>(toast->graphicsEffect())->opacity();
    }

    ToastDurations saved;
    QWidget window;
    QPushButton *headerButton = nullptr;
};

} // namespace

TEST_F(ToastTest, CardComesUpAtTheTopCentreInItsColourAndLeavesByItself)
{
    // The anchor is a button in the corner, yet the card is expected at the centre of the window:
    // the anchor only tells which window to use.
    showAppToast(headerButton, QStringLiteral("Saved"));
    showAppToast(headerButton, QStringLiteral("Failed"), true);
    ASSERT_EQ(toasts().size(), 2);
    QWidget *green = toasts().at(0);
    QWidget *red = toasts().at(1);
    EXPECT_FALSE(green->property("error").toBool());
    EXPECT_TRUE(red->property("error").toBool());
    ASSERT_TRUE(test::waitUntil([&] { return (opacity(red)) == (1.0); }, kSlowMachineMs)) << "opacity(red) == 1.0";
    QRect card = red->geometry();
    // One pixel of slack for integer rounding: a card 200 wide at x = 350 ends at 549, and its
    // center() is 899 / 2 = 449, not 450.
    EXPECT_NEAR(card.center().x(), window.width() / 2, 1);
    EXPECT_LT(card.top(), 20);
    EXPECT_EQ(QColor(test::pixelAt(red, QPoint(10, red->height() / 2))), QColor(0xDC, 0x26, 0x26));
    EXPECT_EQ(QColor(test::pixelAt(green, QPoint(10, green->height() / 2))), QColor(0x16, 0xA3, 0x4A));

    // The QPointers turn null only when the widgets are deleted, so a toast that was merely hidden
    // would fail here.
    QPointer<QWidget> g(green), r(red);
    ASSERT_TRUE(test::waitUntil([&] { return bool(g.isNull() && r.isNull()); }, kSlowMachineMs))
        << "g.isNull() && r.isNull()";
}

TEST_F(ToastTest, SlidesDownIntoPlaceWhileFadingIn)
{
    toastDurations() = {.slideMs = 400, .lifeMs = 2000};
    showAppToast(&window, QStringLiteral("Hello"));
    QWidget *toast = toasts().value(0);
    ASSERT_TRUE(toast);
    // Read before the event loop turns again, so this is the start of the slide. The exact
    // distance checked at the end depends on that.
    const int startY = toast->y();
    EXPECT_LT(opacity(toast), 0.2);
    ASSERT_TRUE(test::waitUntil([&] { return (opacity(toast)) == (1.0); }, kSlowMachineMs)) << "opacity(toast) == 1.0";
    EXPECT_EQ(toast->y() - startY, kToastSlideDistance);
}

TEST_F(ToastTest, OnlyTheCardTakesClicksAndATapDismissesItOnce)
{
    // With a stay of a minute, only the tap can explain the toast leaving within the test.
    toastDurations() = {.slideMs = 1500, .lifeMs = 60000}; // slow enough to catch it half way out
    showAppToast(&window, QStringLiteral("Short"), true);
    QWidget *toast = toasts().value(0);
    ASSERT_TRUE(toast);
    ASSERT_TRUE(test::waitUntil([&] { return (opacity(toast)) == (1.0); }, kSlowMachineMs)) << "opacity(toast) == 1.0";
    // The strip beside the card lets the header button beneath work.
    QSignalSpy clicks(headerButton, &QPushButton::clicked);
    // Stops the test if the card reaches over the button, as the click at (20, 20) would then say
    // nothing about the strip beside it.
    ASSERT_FALSE(toast->geometry().intersects(headerButton->geometry()));
    clickWindowAt(&window, QPoint(20, 20));
    EXPECT_EQ(clicks.count(), 1);

    QPointer<QWidget> guard(toast);
    // childAt gives the deepest widget at the point, which may be a child of the toast, so either
    // counts as a hit.
    QWidget *hit = window.childAt(toast->geometry().center());
    ASSERT_TRUE(hit == toast || toast->isAncestorOf(hit)) << (hit ? hit->objectName().toStdString() : "none");
    clickWindowAt(&window, toast->geometry().center());
    // The null check must come first: opacity() may not be called on a toast that is already
    // deleted. The assertion after it makes sure that the toast was caught on its way out.
    ASSERT_TRUE(test::waitUntil([&] { return bool(guard.isNull() || opacity(toast) < 1.0); }, kSlowMachineMs))
        << "guard.isNull() || opacity(toast) < 1.0";
    ASSERT_FALSE(guard.isNull());
    const double leaving = opacity(toast);
    clickWindowAt(&window, toast->geometry().center()); // a second tap restarts from where it stands
    // The second tap may not bring the card back to full opacity, and the toast must still go away
    // afterwards.
    EXPECT_LE(opacity(toast), leaving);
    ASSERT_TRUE(test::waitUntil([&] { return bool(guard.isNull()); }, kSlowMachineMs)) << "guard.isNull()";
}

TEST_F(ToastTest, TapWhileComingInReversesAtOnceWithoutWaitingForTheTimer)
{
    // A slide far longer than a loaded machine's stalls: the toast is surely still coming in when tapped, and
    // its way back takes as long as it has come, far less than the slide or the minute it would stay.
    constexpr int kSlideMs = 8000;
    toastDurations() = {.slideMs = kSlideMs, .lifeMs = 60000};
    showAppToast(&window, QStringLiteral("Quick"));
    QWidget *toast = toasts().value(0);
    QPointer<QWidget> guard(toast);
    // Lets the slide begin before the tap. If it is tapped 200 ms in, the toast should need about
    // 200 ms to go back, far below the limit of 4000.
    ASSERT_TRUE(test::waitUntil([&] { return opacity(toast) > 0.0; }, kSlowMachineMs));
    EXPECT_LT(opacity(toast), 1.0);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(toast, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return bool(guard.isNull()); }, kSlowMachineMs)) << "guard.isNull()";
    EXPECT_LT(clock.elapsed(), kSlideMs / 2);
}

TEST_F(ToastTest, ToastsStackAndLeaveInTheOrderTheyCame)
{
    toastDurations() = {.slideMs = 30, .lifeMs = 300};
    QStringList gone;
    QElapsedTimer clock;
    clock.start();
    QList<qint64> shownAt;
    for (const QString &text : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
        showAppToast(&window, text);
        // Stamped after the call returns, so the time measured can only come out shorter than the
        // real one, never longer.
        shownAt.append(clock.elapsed());
        QWidget *toast = toasts().constLast();
        // n is copied, since shownAt grows with later toasts; each handler must look up the stamp
        // of its own toast.
        QObject::connect(toast, &QObject::destroyed, [&gone, text, &clock, &shownAt, n = shownAt.size() - 1] {
            EXPECT_GE(clock.elapsed() - shownAt.at(n), 300);
            gone.append(text);
        });
        if (text == QStringLiteral("three")) {
            // The newest is on top of the stack, at the same place as the others.
            QWidget *hit = window.childAt(toast->geometry().center());
            EXPECT_TRUE(hit == toast || toast->isAncestorOf(hit));
            // Toasts of different widths share one middle. In this window, widths of 100 and 120
            // would give x = 400 and 390, and 390 + (120 - 100) / 2 = 400.
            EXPECT_EQ(toasts().at(0)->x(),
                      toasts().at(1)->x() + (toasts().at(1)->width() - toasts().at(0)->width()) / 2);
        } else {
            // Spaces the toasts so that they fall due one after another. The third comes at about
            // 120 ms, while the first, with a life of 300, is still up to be compared.
            QTest::qWait(60);
        }
    }
    ASSERT_TRUE(test::waitUntil([&] { return (gone.size()) == (3); }, kSlowMachineMs)) << "gone.size() == 3";
    EXPECT_EQ(gone, QStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
}

TEST_F(ToastTest, LongMessagesWrapInsideTheMaximumWidth)
{
    showAppToast(&window, QStringLiteral("Ok"));
    // 180 characters, meant to be too long for one line. The width must then end close to the
    // maximum, and the height shows that the text wrapped.
    showAppToast(&window, QString(QStringLiteral("A rather long failure message ")).repeated(6), true);
    QWidget *narrow = toasts().at(0);
    QWidget *wide = toasts().at(1);
    EXPECT_LT(narrow->width(), 200);
    EXPECT_LE(wide->width(), kToastMaxWidth + 12);
    EXPECT_GT(wide->width(), kToastMaxWidth - 10);
    EXPECT_GT(wide->height(), narrow->height() * 1.5);
}

TEST_F(ToastTest, ComesUpAboveAnOpenDialog)
{
    auto *dialog = new QDialog;
    dialog->setMinimumSize(860, 560); // covers the top strip of the window
    WindowOverlay::of(&window)->openDialog(dialog);
    // The anchor is now the dialog, but the toast is still looked for, and hit, in the window that
    // the dialog was opened over.
    showAppToast(dialog, QStringLiteral("Above"), true);
    QWidget *toast = toasts().value(0);
    ASSERT_TRUE(toast);
    ASSERT_TRUE(test::waitUntil([&] { return (opacity(toast)) == (1.0); }, kSlowMachineMs)) << "opacity(toast) == 1.0";
    QWidget *hit = window.childAt(toast->geometry().center());
    EXPECT_TRUE(hit == toast || toast->isAncestorOf(hit));
    // And a dialog opened after the toast does not cover it either.
    auto *second = new QDialog;
    second->setMinimumSize(860, 560);
    WindowOverlay::of(&window)->openDialog(second);
    hit = window.childAt(toast->geometry().center());
    EXPECT_TRUE(hit == toast || toast->isAncestorOf(hit));
}
