/*
 * Opens dialogs inside ordinary windows through WindowOverlay and checks where focus, clicks and
 * keys go, how the dialogs end and how their corners are drawn. A dialog ends by its button, a
 * click on the scrim, Esc, a direct reject or the death of its window; the tests see this through
 * QDialog::finished or a coroutine awaiting dialogFinished(). Mouse and key input is aimed at the
 * window, so the overlay decides who receives it. Tests that look at the focus while opening
 * dialogs in turn first make the window active.
 */
#include "components/confirm_dialog.h"
#include "components/dialog_result.h"
#include "components/pickers.h"
#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "support/contrast.h"
#include "support/pos_controller_fixture.h"
#include "support/review_shot.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tamrik;
using tamrik::test::clickWindowAt;
using tamrik::test::kSlowMachineMs;

namespace {

// A shown window with a page button at the lower left, which the tests click to learn whether the
// scrim lets a click through. The constructor uses EXPECT because the fatal ASSERT macros return
// from the function and cannot be used in a constructor.
struct Window {
    QWidget window;
    QPushButton *pageButton;
    Window()
    {
        window.resize(800, 600);
        pageButton = new QPushButton(QStringLiteral("page"), &window);
        pageButton->setGeometry(20, 500, 120, 40);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// The dialog is created without a parent, and the tests hand it straight to openDialog(). The OK
// button accepts it; pass okOut to get that button for clicking or for focus checks.
QDialog *makeDialog(QPushButton **okOut = nullptr)
{
    auto *dialog = new QDialog;
    auto *layout = new QVBoxLayout(dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->setMinimumSize(200, 120);
    if (okOut)
        *okOut = ok;
    return dialog;
}

// A coroutine with parameters, not a capturing lambda: the lambda object would die before it resumes.
QCoro::Task<void> record(QDialog *dialog, std::optional<int> *result, bool *done)
{
    *result = co_await dialogFinished(dialog);
    *done = true;
}

// A dialog that puts the focus on its field when it shows, below its first Tab stop.
class FieldFirstDialog : public QDialog
{
public:
    FieldFirstDialog()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QPushButton(QStringLiteral("Back"), this));
        field = new QLineEdit(this);
        layout->addWidget(field);
    }
    QLineEdit *field;

protected:
    void showEvent(QShowEvent *event) override
    {
        // The base class handles the show first, so the field is the last to be given the focus
        // here.
        QDialog::showEvent(event);
        field->setFocus();
    }
};

} // namespace

// Where the dialog put the focus as it showed, it stays; a dialog that chose nothing starts on its first stop.
TEST(WindowOverlay, TheFocusStartsWhereTheDialogPutItElseOnItsFirstStop)
{
    Window w;
    // QApplication::focusWidget() gives a widget only while a window of the application has the
    // focus, so the comparisons below need an active window.
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    QPushButton *ok = nullptr;
    QDialog *plain = makeDialog(&ok);
    WindowOverlay::of(&w.window)->openDialog(plain);
    EXPECT_EQ(QApplication::focusWidget(), ok);

    auto *chooser = new FieldFirstDialog;
    // The first dialog is still open, so this one also has to take the focus over from it.
    WindowOverlay::of(&w.window)->openDialog(chooser);
    EXPECT_EQ(QApplication::focusWidget(), chooser->field);
}

TEST(WindowOverlay, DialogLivesInsideTheWindowAndTheScrimTakesClicksBesideIt)
{
    Window w;
    QSignalSpy pageClicks(w.pageButton, &QPushButton::clicked);
    QPushButton *ok = nullptr;
    QDialog *dialog = makeDialog(&ok);
    QSignalSpy finished(dialog, &QDialog::finished);
    QPointer<QDialog> guard(dialog);
    // The overlay is looked up from a child widget here, and the dialog must still end up in that
    // child's top-level window.
    WindowOverlay::of(w.pageButton)->openDialog(dialog, {.dismissOnScrimClick = false});

    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isWindow());
    EXPECT_EQ(dialog->window(), &w.window);
    EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == dialog);

    // The page button beneath the scrim gets nothing, and a non-dismissible dialog stays.
    clickWindowAt(&w.window, w.pageButton->geometry().center());
    EXPECT_EQ(pageClicks.count(), 0);
    EXPECT_EQ(finished.count(), 0);

    test::clickWidget(ok);
    // Asserted, because reading the first recorded signal from an empty spy would be out of range.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), QDialog::Accepted);
    // The dialog is deleted some time after it finishes, so its end is waited for. The same click
    // that was swallowed above then reaches the page button, which shows that the scrim has gone
    // too.
    ASSERT_TRUE(test::waitUntil([&] { return bool(guard.isNull()); }, kSlowMachineMs)) << "guard.isNull()";
    clickWindowAt(&w.window, w.pageButton->geometry().center());
    EXPECT_EQ(pageClicks.count(), 1);
}

TEST(WindowOverlay, ScrimClickRejectsADismissibleDialogAndTheAwaitSeesIt)
{
    Window w;
    QDialog *dialog = makeDialog();
    WindowOverlay::of(&w.window)->openDialog(dialog);
    // Starts at -1, which is neither Rejected (0) nor Accepted (1), so a match can only come from
    // the coroutine's write.
    std::optional<int> result = -1;
    bool done = false;
    // A QCoro task starts at once and runs up to its first suspension, so the dialog is already
    // awaited when the click comes.
    auto task = record(dialog, &result, &done);
    EXPECT_EQ(WindowOverlay::of(&w.window)->openDialogs().size(), 1);
    // The window's corner lies beside the dialog, so the click meets the scrim. No options were
    // given to openDialog(), and dismissing is the default.
    clickWindowAt(&w.window, QPoint(5, 5));
    ASSERT_TRUE(test::waitUntil([&] { return bool(done); }, kSlowMachineMs)) << "done";
    EXPECT_EQ(result, std::optional<int>(QDialog::Rejected));
    // Waited for separately, since the await may end before the overlay has dropped the dialog
    // from its list.
    ASSERT_TRUE(
        test::waitUntil([&] { return bool(WindowOverlay::of(&w.window)->openDialogs().isEmpty()); }, kSlowMachineMs))
        << "WindowOverlay::of(&w.window)->openDialogs().isEmpty()";
}

TEST(WindowOverlay, AwaitEndsWithNoneWhenTheWindowGoesAway)
{
    // On the heap because the test deletes it while the dialog is still being awaited.
    auto *window = new QWidget;
    window->resize(400, 300);
    window->show();
    QDialog *dialog = makeDialog();
    WindowOverlay::of(window)->openDialog(dialog);
    // A value that has to be cleared: an empty result at the end shows that the coroutine wrote
    // it.
    std::optional<int> result = 7;
    bool done = false;
    auto task = record(dialog, &result, &done);
    delete window;
    // Checked straight after the delete with no events run in between, so the coroutine has to
    // resume during the window's destruction and not wait for the event loop.
    EXPECT_TRUE(done);
    EXPECT_FALSE(result.has_value());
}

TEST(WindowOverlay, LayersStayAbovePagesAddedLater)
{
    Window w;
    QDialog *dialog = makeDialog();
    WindowOverlay::of(&w.window)->openDialog(dialog);
    auto *late = new QPushButton(QStringLiteral("late"), &w.window);
    // A child added later is stacked above its older siblings, and this one covers the whole
    // window, so it would receive the click unless the overlay came back to the top.
    late->setGeometry(0, 0, 800, 600);
    late->show();
    QSignalSpy lateClicks(late, &QPushButton::clicked);
    clickWindowAt(&w.window, QPoint(5, 5));
    EXPECT_EQ(lateClicks.count(), 0);
}

TEST(WindowOverlay, TabGoesRoundTheTopDialogOnlyAndEscClosesItFirst)
{
    Window w;
    auto *pageField = new QLineEdit(&w.window);
    pageField->setGeometry(20, 440, 200, 30);
    pageField->show();
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    // The page field holds the focus before any dialog opens, which makes it the place to return
    // to at the end.
    pageField->setFocus();

    QDialog *lower = makeDialog();
    QSignalSpy lowerFinished(lower, &QDialog::finished);
    WindowOverlay::of(&w.window)->openDialog(lower, {.dismissOnScrimClick = false});
    QDialog *upper = makeDialog();
    auto *field = new QLineEdit(upper);
    // Together with OK, the field and Cancel make the three Tab stops counted below.
    upper->layout()->addWidget(field);
    upper->layout()->addWidget(new QPushButton(QStringLiteral("Cancel"), upper));
    QSignalSpy upperFinished(upper, &QDialog::finished);
    WindowOverlay::of(&w.window)->openDialog(upper, {.dismissOnScrimClick = false});

    // Real key presses through the window, both ways round: every stop is one of the top dialog's three.
    QWindow *keys = w.window.windowHandle();
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QSet<QWidget *> stops;
        // Seven presses over three stops go round more than twice, so the wrap at the end of the
        // chain is crossed in both directions. The set drops repeats, and three entries mean that
        // no stop was skipped.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(keys, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *focused = QApplication::focusWidget();
            ASSERT_TRUE(focused && upper->isAncestorOf(focused)) << "press " << i << " left the dialog";
            stops.insert(focused);
        }
        EXPECT_EQ(stops.size(), 3);
    }

    // The page behind taking the focus (a refresh focusing its field) does not take the keys from the dialog.
    field->setFocus();
    pageField->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), field);

    // One press may close one dialog only: the upper finishes while the lower still counts zero,
    // and the second press then ends the lower.
    QTest::keyClick(keys, Qt::Key_Escape);
    ASSERT_EQ(upperFinished.count(), 1);
    EXPECT_EQ(upperFinished.at(0).at(0).toInt(), QDialog::Rejected);
    EXPECT_EQ(lowerFinished.count(), 0);
    ASSERT_TRUE(lower->isAncestorOf(QApplication::focusWidget())) << "the focus goes to the dialog beneath";
    QTest::keyClick(keys, Qt::Key_Escape);
    EXPECT_EQ(lowerFinished.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), pageField) << "and back to the page once no dialog is left";
}

namespace {

// The picked time is dropped; the test needs only the open picker. The host has to stay alive
// until the picker has closed.
QCoro::Task<void> askTime(QWidget *host)
{
    co_await Pickers::inWindow().pickTime(host, QTime(9, 30));
}

// The texts are passed in by language, and the answer is dropped, as only the look of the question
// matters here.
QCoro::Task<void> askYesOrNo(QWidget *host, bool english)
{
    co_await askConfirm(host, english ? ConfirmTexts{QStringLiteral("Close shift"), QStringLiteral("Close it now?"),
                                                     QStringLiteral("Cancel"), QStringLiteral("Close"), Qt::red}
                                      : ConfirmTexts{QStringLiteral("إغلاق الوردية"), QStringLiteral("إغلاقها الآن؟"),
                                                     QStringLiteral("إلغاء"), QStringLiteral("إغلاق"), Qt::red});
}

} // namespace

// Every dialog the window hosts has round corners, where the scrim shows; a full-window page keeps its square
// ones, as the window has. In both languages, for a question and a picker as a cashier meets them.
TEST(WindowOverlay, HostedDialogsHaveRoundCornersAndFullWindowPagesSquareOnes)
{
    const test::ThemeScope theme;
    for (const bool english : {false, true}) {
        const test::LanguageScope language(english ? QStringLiteral("en") : QStringLiteral("ar"));
        for (const char *kind : {"question", "picker", "page"}) {
            const std::string name = std::string(english ? "en " : "ar ") + kind;
            // A new window for each kind starts with no open dialog, so the first one in the
            // overlay's list is the one under test.
            QWidget window;
            window.setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
            window.setAutoFillBackground(true);
            window.resize(900, 600);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            const bool page = QByteArrayView(kind) == "page";
            if (QByteArrayView(kind) == "question")
                startDetached(askYesOrNo(&window, english));
            else if (QByteArrayView(kind) == "picker")
                startDetached(askTime(&window));
            else
                WindowOverlay::of(&window)->openDialog(makeDialog(), {.fillWindow = true});
            // The question and the picker are opened by detached coroutines, so the dialog is
            // waited for instead of being taken as open.
            ASSERT_TRUE(
                test::waitUntil([&] { return !WindowOverlay::of(&window)->openDialogs().isEmpty(); }, kSlowMachineMs))
                << name;
            QDialog *dialog = WindowOverlay::of(&window)->openDialogs().first();
            // Events run for a moment so that the dialog is laid out and painted before the
            // picture is taken.
            test::spinFor(20);
            const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
            test::keepForReview(shown, QStringLiteral("dialog-corners-%1-%2")
                                           .arg(english ? QStringLiteral("en") : QStringLiteral("ar"))
                                           .arg(QLatin1String(kind)));
            // The picture is of the whole window, so the dialog's box is mapped to window
            // coordinates. QRect's corners are the last pixels inside it, and each probe goes one
            // pixel further in: a box from 100 to 299 across is probed at 101 and 298.
            const QRect box(dialog->mapTo(&window, QPoint()), dialog->size());
            const QList<std::pair<const char *, QPoint>> corners{{"top left", box.topLeft() + QPoint(1, 1)},
                                                                 {"top right", box.topRight() + QPoint(-1, 1)},
                                                                 {"bottom left", box.bottomLeft() + QPoint(1, -1)},
                                                                 {"bottom right", box.bottomRight() + QPoint(-1, -1)}};
            // The dialog's own surface colour, taken at the middle of its width just below the top
            // edge, away from the corners.
            const QColor inside = shown.pixelColor(box.center().x(), box.top() + 3);
            for (const auto &[corner, at] : corners) {
                if (page) {
                    EXPECT_EQ(shown.pixelColor(at), inside) << name << ", " << corner << ": round";
                } else {
                    // Read only for dialogs with scrim beside them: a page filling the window has
                    // its left edge at 0, and x = -2 would lie outside the picture.
                    const QColor scrim = shown.pixelColor(box.left() - 2, box.center().y());
                    EXPECT_EQ(shown.pixelColor(at), scrim) << name << ", " << corner << ": square";
                }
            }
            // Ending the dialog resumes the detached coroutine, and the short run of events lets
            // it finish before the window it was given is destroyed.
            dialog->reject();
            test::spinFor(10);
        }
    }
}
