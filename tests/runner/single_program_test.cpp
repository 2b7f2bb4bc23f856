// The lock and a later start's wait in one process: the later start asks from a thread of its own, as it
// would from its own process, while this thread's loop serves the first.
#include "runner/common/second_start.h"
#include "runner/single_program.h"

#include "support/wait.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <future>

namespace tamrik {
namespace {

using namespace std::chrono_literals;

TEST(SingleProgram, ALaterStartWaitsForTheFirstWindowOnlyAsLongAsItIsTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto first = std::make_unique<SingleProgram>(dir.path());
    ASSERT_FALSE(first->runsElsewhere());
    QWidget window;
    first->serve(&window);
    const SingleProgram later(dir.path());
    ASSERT_TRUE(later.runsElsewhere());
    const auto ask = [&later](std::chrono::milliseconds wait) {
        return std::async(std::launch::async, [&later, wait] { return later.bringFirstToFront(wait); });
    };
    const auto answered = [](const std::future<bool> &f) { return f.wait_for(0s) == std::future_status::ready; };

    // The first is still starting: the later start is heard, and waits until the window shows.
    std::future<bool> whileStarting = ask(kFirstWindowWait);
    ASSERT_TRUE(test::waitUntil([&] { return first->findChild<QLocalSocket *>() != nullptr; }, 5000));
    EXPECT_FALSE(answered(whileStarting));
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return answered(whileStarting); }, 5000));
    EXPECT_TRUE(whileStarting.get());

    // A window that never shows: the later start gives up after its wait.
    window.hide();
    std::future<bool> neverShown = ask(100ms);
    ASSERT_TRUE(test::waitUntil([&] { return answered(neverShown); }, 5000));
    EXPECT_FALSE(neverShown.get());

    first.reset(); // the lock ends with its holder
    EXPECT_FALSE(SingleProgram(dir.path()).runsElsewhere());
}

} // namespace
} // namespace tamrik
