/*
 * Checks an awaitable that settles once, on whichever comes first: a connected signal, the
 * destruction of a sender or a timeout. Signals are connected with on(), a small coroutine then
 * awaits the object, and the test causes an event and reads the outcome. The number of connections
 * left on the sender shows whether the wait cleaned up after itself.
 */
#include "engine/signal_wait.h"

#include "support/wait.h"

#include <QCoroTask>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace tamrik {
namespace {

using namespace std::chrono_literals;
using Outcome = SignalWait::Outcome;

// Q_OBJECT inside a .cpp file needs the matching .moc include at the end of that file, or the
// class does not link.
class Source : public QObject
{
    Q_OBJECT
public:
    // receivers() is protected in QObject, so this wrapper exposes the number of connections to
    // fired().
    int listeners() const { return receivers(SIGNAL(fired())); }
signals:
    void fired();
    void other();
};

// Awaits `wait` and records each resumption, so a second resume would show as 2.
QCoro::Task<void> awaitInto(SignalWait &wait, Outcome &outcome, int &resumed)
{
    // All parameters are references, so the caller's wait, outcome and counter must outlive the
    // task.
    outcome = co_await wait;
    ++resumed;
}

TEST(SignalWait, ResumesOnceOnTheFirstSignalWhicheverFires)
{
    Source source;
    SignalWait wait;
    wait.on(&source, &Source::fired).on(&source, &Source::other);
    Outcome outcome = Outcome::Pending;
    int resumed = 0;
    // A QCoro task starts running at once, so it is already suspended at its co_await when this
    // call returns.
    QCoro::Task<void> task = awaitInto(wait, outcome, resumed);
    EXPECT_FALSE(task.isReady());
    // The signal connected second fires first and settles the wait. The two emits after it must
    // neither resume the coroutine again nor change the outcome.
    emit source.other();
    emit source.fired();
    emit source.other();
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(outcome, Outcome::Signalled);
    // Settling drops every connection, including the one to fired(), although other() was the
    // signal that ended the wait.
    EXPECT_EQ(source.listeners(), 0);
}

TEST(SignalWait, SignalBeforeTheAwaitDoesNotSuspend)
{
    Source source;
    SignalWait wait;
    wait.on(&source, &Source::fired);
    emit source.fired();
    Outcome outcome = Outcome::Pending;
    int resumed = 0;
    QCoro::Task<void> task = awaitInto(wait, outcome, resumed);
    // The signal was recorded before the await, so the coroutine runs straight to its end without
    // any turn of the event loop.
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(outcome, Outcome::Signalled);
}

TEST(SignalWait, SenderDestroyedWhileWaitingResumes)
{
    auto source = std::make_unique<Source>();
    SignalWait wait;
    wait.on(source.get(), &Source::fired);
    Outcome outcome = Outcome::Pending;
    int resumed = 0;
    QCoro::Task<void> task = awaitInto(wait, outcome, resumed);
    // The coroutine is resumed from within the destruction of the source; no event loop runs
    // before the check.
    source.reset();
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(outcome, Outcome::SenderDestroyed);
}

TEST(SignalWait, NullSenderIsSettledAtOnce)
{
    SignalWait wait;
    // The cast gives the null pointer a sender type, which the signal pointer has to match.
    wait.on(static_cast<Source *>(nullptr), &Source::fired);
    EXPECT_EQ(wait.outcome(), Outcome::SenderDestroyed);
}

TEST(SignalWait, TimeOutResumesAndALateSignalIsIgnored)
{
    Source source;
    SignalWait wait(20ms);
    wait.on(&source, &Source::fired);
    Outcome outcome = Outcome::Pending;
    int resumed = 0;
    QCoro::Task<void> task = awaitInto(wait, outcome, resumed);
    // The 2000 ms is only a ceiling for slow machines; the wait itself ends after about 20 ms.
    ASSERT_TRUE(test::waitUntil([&] { return task.isReady(); }, 2000));
    EXPECT_EQ(outcome, Outcome::TimedOut);
    emit source.fired();
    EXPECT_EQ(resumed, 1);
}

TEST(SignalWait, AWaitThatIsGoneLeavesNoConnectionBehind)
{
    Source source;
    {
        SignalWait wait(10ms);
        wait.on(&source, &Source::fired);
        EXPECT_EQ(source.listeners(), 1);
    }
    EXPECT_EQ(source.listeners(), 0);
    emit source.fired();
    test::spinFor(30); // its timer must not fire into the freed wait either (ASan)
}

} // namespace
} // namespace tamrik

#include "signal_wait_test.moc"
