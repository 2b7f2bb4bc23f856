/*
 * Checks what becomes of a coroutine nobody awaits. startDetached runs it to its end and logs an
 * escaping exception as one line, under "[uncaught]" or the prefix given, while success logs
 * nothing. LogCapture collects the lines, and qWaitFor runs the event loop that the sleeping tasks
 * need in order to resume.
 */
#include "core/detached_task.h"

#include "engine/waits.h"
#include "support/log_capture.h"

#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace tamrik;
using namespace std::chrono_literals;

namespace {
// The message is taken by value because the body resumes after the caller's temporary is gone.
QCoro::Task<void> failLater(QString message, bool *ran)
{
    co_await sleepFor(1ms);
    *ran = true;
    throw std::runtime_error(message.toStdString());
}
QCoro::Task<void> failNow()
{
    // The co_return that is never reached makes this a coroutine, so the exception ends up in the
    // task and doesn't escape from the call.
    throw std::runtime_error("at once");
    co_return;
}
QCoro::Task<void> throwNonStd()
{
    // An int has no what(), hence the "unknown error" text.
    throw 42;
    co_return;
}
} // namespace

TEST(DetachedTask, LogsFailureWithDefaultOrAreaPrefix)
{
    test::LogCapture log;
    bool ran = false;
    startDetached(failLater(QStringLiteral("boom"), &ran));
    startDetached(failNow(), QStringLiteral("[POS sync]"));
    startDetached(throwNonStd());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran && log.lines().size() == 3; }, 2000));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[uncaught] boom")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[POS sync] at once")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[uncaught] unknown error")));
}

TEST(DetachedTask, LambdaCapturesOutliveTheCallAndSuccessLogsNothing)
{
    test::LogCapture log;
    bool done = false;
    {
        // The captured pointer must still be alive after the timer; ASan catches a dangling frame.
        auto value = std::make_shared<int>(7);
        // Captures live in the closure, not in the coroutine frame, and this closure is a
        // temporary. startDetached has to keep it until the task ends, or value would dangle after
        // the sleep.
        startDetached([value, &done]() -> QCoro::Task<void> {
            co_await sleepFor(1ms);
            done = (*value == 7);
        });
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 2000));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();

    startDetached(
        []() -> QCoro::Task<void> {
            co_await sleepFor(1ms);
            throw std::runtime_error("late");
        },
        QStringLiteral("[checkout]"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log.lines().isEmpty(); }, 2000));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[checkout] late")});
}
