/*
 * Follows the update prompt from the check for an offer to the end of an install attempt. A
 * scripted service usually stands behind it: the test sets the offer, starts an attempt by
 * clicking, reports progress through the callback the dialog handed over, and ends the attempt
 * with a signal. One test uses a feed served by a local back office instead. A started attempt has
 * to end before its service goes away, which the fixture's teardown takes care of.
 */
#include "screens/cashier/update_prompt.h"

#include "backoffice/test_back_office.h"
#include "screens/cashier/update_dialog.h"
#include "services/update_service.h"

#include "support/environment_scope.h"
#include "support/pos_controller_fixture.h"
#include "support/ui_helpers.h"

#include <QCoroSignal>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using test::waitUntil;

// An update service whose answers the test gives: the check's offer, and each attempt's progress and end.
class ScriptedUpdateService : public UpdateService
{
    Q_OBJECT
public:
    // Left empty, it stands for a check that finds no update.
    std::optional<UpdateInfo> offer;
    // Makes the check wait for checkAnswered, so that a test can change things while it is
    // pending.
    bool holdCheck = false;
    // While this is greater than attemptsEnded, an attempt is still running; the teardown relies
    // on that.
    int attempts = 0;
    int attemptsEnded = 0;
    // The progress callback of the latest attempt. It stays callable after the dialog has closed,
    // which lets a test send a late report.
    Progress report;
    std::optional<QString> nextFailure; // the next attempt throws UpdateError with it

    QCoro::Task<std::optional<UpdateInfo>> checkForUpdate() override
    {
        if (holdCheck)
            co_await qCoro(this, &ScriptedUpdateService::checkAnswered);
        // Read after the wait, so an offer changed while the check was held is the one returned.
        const std::optional<UpdateInfo> answer = offer;
        co_return answer;
    }
    QCoro::Task<bool> downloadAndInstall(UpdateInfo, Progress onProgress) override
    {
        ++attempts;
        report = std::move(onProgress);
        co_await qCoro(this, &ScriptedUpdateService::attemptEnds);
        // Counted before a failure is thrown, so failed attempts count as ended too and succeed()
        // does not wait in vain.
        ++attemptsEnded;
        if (nextFailure) {
            const QString message = *nextFailure;
            // Cleared before the throw, so one call to fail() affects one attempt and the next can
            // succeed.
            nextFailure.reset();
            throw UpdateError(message);
        }
        co_return true;
    }
    // Ends the running attempt and waits until it has (the awaiting attempt resumes from the event loop).
    void fail(const QString &message)
    {
        // The message has to be set before the signal, because the resumed attempt looks at it to
        // decide how it ends. Without a message the same path means success.
        nextFailure = message;
        succeed();
    }
    void succeed()
    {
        const int ended = attemptsEnded;
        emit attemptEnds();
        EXPECT_TRUE(test::waitUntil([&] { return attemptsEnded > ended; }));
        // Gives the dialog a chance to react to the result before the test looks at it.
        QCoreApplication::processEvents();
    }

signals:
    void checkAnswered();
    void attemptEnds();
};

// The address and the short hash are never used for a download, since the scripted service ignores
// the offer it is given.
UpdateInfo offered(bool mandatory, QString notes = QStringLiteral("Faster checkout"))
{
    return UpdateInfo{QStringLiteral("2.0.0"), QStringLiteral("https://127.0.0.1/setup.exe"), std::move(notes),
                      mandatory, QStringLiteral("ab")};
}

class UpdatePromptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        service = std::make_shared<ScriptedUpdateService>();
    }
    void TearDown() override
    {
        // The host goes first and takes its child dialog along. Only then is a running attempt
        // ended, while the service still exists, and the prompt's task is dropped last.
        host.reset();
        if (service && service->attempts > service->attemptsEnded)
            service->succeed(); // let a detached attempt end before the service goes
        task.reset();
    }

    // Starts the prompt over the scripted service and waits for the dialog.
    UpdateDialog *prompt(const UpdateInfo &info)
    {
        service->offer = info;
        task.emplace(checkAndPromptUpdate(host.get(), service));
        EXPECT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
        return dialog();
    }
    UpdateDialog *dialog() const
    {
        // Looked up afresh on each call, so it turns null as soon as the dialog or its host is
        // gone. The helpers below need an open dialog.
        return host ? host->findChild<UpdateDialog *>(QStringLiteral("updateDialog")) : nullptr;
    }
    template <typename W = QWidget> W *part(const char *name) const
    {
        return dialog()->findChild<W *>(QLatin1StringView(name));
    }
    // Asks whether the part would show inside the dialog, whatever the state of the window on
    // screen.
    bool shown(const char *name) const { return part(name)->isVisibleTo(dialog()); }
    QString text(const char *name) const { return part<QLabel>(name)->text(); }
    void clickOutside() { test::clickWindowAt(host.get(), QPoint(4, 4)); }
    void clickNow() { test::clickWidget(part<QPushButton>("updateNow")); }

    // Declared before the other members and so destroyed after them, which keeps the language
    // English until they are gone.
    test::LanguageScope english{QStringLiteral("en")};
    std::unique_ptr<QWidget> host;
    std::shared_ptr<ScriptedUpdateService> service;
    std::optional<QCoro::Task<void>> task;
};

TEST_F(UpdatePromptTest, MandatoryUpdateOffersLaterOnlyFromTheSecondFailure)
{
    UpdateDialog *d = prompt(offered(true));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text("updateTitle"), QStringLiteral("Update available — 2.0.0"));
    EXPECT_FALSE(shown("updateLater"));
    // A mandatory update cannot be dismissed by a click outside or by Escape: the same dialog must
    // still be there.
    clickOutside();
    QTest::keyClick(d, Qt::Key_Escape);
    ASSERT_EQ(dialog(), d);

    clickNow();
    ASSERT_EQ(service->attempts, 1);
    EXPECT_FALSE(part<QPushButton>("updateNow")->isEnabled());
    // A maximum of 0 puts the progress bar in its busy state. The first report gives it a real
    // range, and 0.456 is shown rounded as 46%.
    EXPECT_EQ(part<QProgressBar>("updateProgress")->maximum(), 0); // no value yet
    EXPECT_EQ(text("updateStatus"), QStringLiteral("Downloading…"));
    service->report(0.456);
    EXPECT_EQ(text("updateStatus"), QStringLiteral("Downloading… 46%"));
    EXPECT_GT(part<QProgressBar>("updateProgress")->maximum(), 0);

    service->fail(QStringLiteral("Couldn't download the update file"));
    EXPECT_EQ(text("updateError"), QStringLiteral("Update failed: Exception: Couldn't download the update file"));
    EXPECT_FALSE(shown("updateLater"));
    EXPECT_EQ(part<QPushButton>("updateNow")->text(), QStringLiteral("Retry"));
    clickOutside();
    ASSERT_EQ(dialog(), d);

    clickNow();
    EXPECT_FALSE(shown("updateError"));
    service->fail(QStringLiteral("Couldn't download the update file"));
    ASSERT_TRUE(shown("updateLater"));
    EXPECT_EQ(d->failureCount(), 2);
    if (qEnvironmentVariableIsSet("TAMRIK_UPDATE_SCREENSHOT"))
        host->grab().save(qEnvironmentVariable("TAMRIK_UPDATE_SCREENSHOT"));
    // Even once Later is offered, a click outside does not close a mandatory update; only the
    // button does.
    clickOutside();
    ASSERT_EQ(dialog(), d);

    test::clickWidget(part<QPushButton>("updateLater"));
    // The task is ready when the prompt's coroutine has returned, so closing the dialog also
    // releases its caller.
    EXPECT_TRUE(waitUntil([&] { return task->isReady(); }));
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(UpdatePromptTest, OptionalUpdateClosesOnAClickOutsideEvenWhileBusyAndTheDownloadGoesOn)
{
    prompt(offered(false));
    EXPECT_TRUE(shown("updateLater"));
    clickNow();
    EXPECT_FALSE(shown("updateLater"));

    clickOutside();
    EXPECT_TRUE(waitUntil([&] { return task->isReady(); }));
    EXPECT_EQ(dialog(), nullptr);
    // Reports after the dialog closed are dropped; the attempt itself runs to its end.
    service->report(0.7);
    service->succeed();
    EXPECT_EQ(service->attemptsEnded, 1);
}

// Success does not close the dialog. It stays busy with the last reported progress and a disabled
// button, so a second attempt cannot be started.
TEST_F(UpdatePromptTest, AStartedInstallerKeepsTheDialogBusy)
{
    prompt(offered(false));
    clickNow();
    service->report(0.5);
    service->succeed();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->busy());
    EXPECT_FALSE(part<QPushButton>("updateNow")->isEnabled());
    EXPECT_EQ(text("updateStatus"), QStringLiteral("Downloading… 50%"));
    EXPECT_FALSE(shown("updateError"));
}

TEST_F(UpdatePromptTest, NotesOrTheFixedSentence)
{
    struct Case {
        QString notes;
        QString shown;
    };
    // Notes made only of whitespace count as missing. Other notes are shown unchanged, including
    // the trailing space.
    const QList<Case> cases{
        {QStringLiteral("  \n\t"), QStringLiteral("A new version of the cashier app is available.")},
        {QStringLiteral("Line one\nLine two "), QStringLiteral("Line one\nLine two ")},
    };
    for (const Case &c : cases) {
        UpdateDialog d(service, offered(false, c.notes));
        EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("updateNotes"))->text(), c.shown);
    }
}

TEST(UpdateDialogText, PercentRoundsHalfUp)
{
    EXPECT_EQ(UpdateDialog::downloadingText(0, true), QStringLiteral("Downloading…"));
    EXPECT_EQ(UpdateDialog::downloadingText(0.456, true), QStringLiteral("Downloading… 46%"));
    // 12.5 lies exactly between two percentages: rounding half up gives 13, where rounding half to
    // even would give 12. Below, 0.004 shows 0%, while an exact zero shows no percentage.
    EXPECT_EQ(UpdateDialog::downloadingText(0.125, true), QStringLiteral("Downloading… 13%"));
    EXPECT_EQ(UpdateDialog::downloadingText(0.004, true), QStringLiteral("Downloading… 0%"));
    EXPECT_EQ(UpdateDialog::downloadingText(1, false), QStringLiteral("جارٍ التنزيل… 100%"));
}

TEST_F(UpdatePromptTest, NoDialogWhenTheHostWentAwayOrNothingIsOffered)
{
    // Keeps the check pending while the host is destroyed, so the offer arrives when there is no
    // window left to show it on.
    service->holdCheck = true;
    service->offer = offered(true);
    task.emplace(checkAndPromptUpdate(host.get(), service));
    host.reset();
    emit service->checkAnswered();
    EXPECT_TRUE(waitUntil([&] { return task->isReady(); }));
    // With the host gone there is no parent to search, so all widgets of the application are
    // examined.
    for (QWidget *w : QApplication::allWidgets())
        EXPECT_EQ(qobject_cast<UpdateDialog *>(w), nullptr);

    host = std::make_unique<QWidget>();
    host->show();
    service->holdCheck = false;
    service->offer.reset();
    task.emplace(checkAndPromptUpdate(host.get(), service));
    EXPECT_TRUE(waitUntil([&] { return task->isReady(); }));
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(UpdatePromptTest, ChecksTheFeedOnLoopback)
{
    TestBackOffice office{TestBackOffice::Seed::Demo};
    ASSERT_TRUE(office.start());
    // Set before the prompts below, which get no service argument and so depend on this address
    // for their feed.
    const test::EnvironmentScope feedAddress("TAMRIK_UPDATE_FEED_URL",
                                             (office.origin() + QStringLiteral("/downloads/latest.json")).toUtf8());
    const auto feed = [&](const char *version) {
        office.setDocument(TestBackOffice::kUpdateFeedDoc, QJsonObject{{"version", QLatin1StringView(version)},
                                                                       {"url", "https://127.0.0.1/setup.exe"},
                                                                       {"sha256", QString(64, QLatin1Char('a'))},
                                                                       {"notes", "Faster receipts"},
                                                                       {"mandatory", true}});
    };

    feed("1.0.0"); // older than this build
    task.emplace(checkAndPromptUpdate(host.get()));
    EXPECT_TRUE(waitUntil([&] { return task->isReady(); }));
    EXPECT_EQ(dialog(), nullptr);

    // The same feed with a higher version now leads to a dialog, so the silence before it was due
    // to the version alone.
    feed("99.1.0");
    task.emplace(checkAndPromptUpdate(host.get()));
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }));
    EXPECT_EQ(text("updateTitle"), QStringLiteral("Update available — 99.1.0"));
    EXPECT_EQ(text("updateNotes"), QStringLiteral("Faster receipts"));
    EXPECT_FALSE(shown("updateLater"));
    host.reset(); // the window goes: the prompt ends without an answer
    EXPECT_TRUE(waitUntil([&] { return task->isReady(); }));
}

} // namespace
} // namespace tamrik

#include "update_prompt_test.moc"
