// The lock and a later start's wait in one process: the later start asks from a thread of its own, as it
// would from its own process, while this thread's loop serves the first.
#include "runner/common/second_start.h"
#include "runner/single_program.h"

#include "support/wait.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <future>

namespace tamrik {
namespace {

using namespace std::chrono_literals;

bool answered(const std::future<StartTurn> &turn)
{
    return turn.wait_for(0s) == std::future_status::ready;
}

TEST(SingleProgram, ALaterStartWaitsForTheFirstWindowOnlyAsLongAsItIsTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto first = std::make_unique<SingleProgram>(dir.path());
    ASSERT_FALSE(first->runsElsewhere());
    QWidget window;
    first->serve(&window);
    SingleProgram later(dir.path());
    ASSERT_TRUE(later.runsElsewhere());
    const auto ask = [&later](std::chrono::milliseconds wait) {
        return std::async(std::launch::async, [&later, wait] { return later.awaitTurn(wait, kEarlierEndWait); });
    };

    // The first is still starting: the later start is heard, and waits until the window shows.
    std::future<StartTurn> whileStarting = ask(kFirstWindowWait);
    ASSERT_TRUE(test::waitUntil([&] { return first->findChild<QLocalSocket *>() != nullptr; }, 5000));
    EXPECT_FALSE(answered(whileStarting));
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return answered(whileStarting); }, 5000));
    EXPECT_EQ(whileStarting.get(), StartTurn::BroughtToFront);

    // A window that never shows: the later start gives up after its wait.
    window.hide();
    std::future<StartTurn> neverShown = ask(100ms);
    ASSERT_TRUE(test::waitUntil([&] { return answered(neverShown); }, 5000));
    EXPECT_EQ(neverShown.get(), StartTurn::NotShown);

    first.reset(); // the lock ends with its holder
    EXPECT_FALSE(SingleProgram(dir.path()).runsElsewhere());
}

// A first program whose close has come: a later start waits for its lock, however long its window has
// been gone, and takes it over once the first has ended; one that does not end in time refuses the start.
TEST(SingleProgram, ALaterStartWaitsForAFirstThatIsEndingAndTakesItsPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto first = std::make_unique<SingleProgram>(dir.path());
    QWidget window;
    first->serve(&window);
    SingleProgram later(dir.path());
    ASSERT_TRUE(later.runsElsewhere());

    // Heard while the first still runs, answered once its close has come: the close comes as the later
    // start is heard, so well within its window wait however busy the machine is.
    constexpr auto windowWait = 1000ms;
    QElapsedTimer clock;
    qint64 heardAtMs = -1;
    QObject::connect(first->findChild<QLocalServer *>(), &QLocalServer::newConnection, first.get(), [&] {
        heardAtMs = clock.elapsed();
        first->announceEnding();
    });
    clock.start();
    std::future<StartTurn> heard =
        std::async(std::launch::async, [&later] { return later.awaitTurn(windowWait, kEarlierEndWait); });
    ASSERT_TRUE(test::waitUntil([&] { return heardAtMs >= 0; }, 5000));
    // Its window wait began before it was heard, so it has run out by then: the later start waits on for
    // the end.
    const int windowOver = int(heardAtMs + windowWait.count() - clock.elapsed()) + 50;
    ASSERT_FALSE(test::waitUntil([&] { return answered(heard); }, windowOver)) << "it did not wait for the end";
    first.reset(); // the first has ended
    ASSERT_TRUE(test::waitUntil([&] { return answered(heard); }, 5000));
    EXPECT_EQ(heard.get(), StartTurn::EarlierEnded);
    EXPECT_FALSE(later.runsElsewhere());
    EXPECT_TRUE(SingleProgram(dir.path()).runsElsewhere()) << "the later start does not hold the lock";
}

TEST(SingleProgram, ALaterStartGivesUpOnAFirstThatDoesNotEndInTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SingleProgram first(dir.path());
    QWidget window;
    first.serve(&window);
    first.announceEnding();
    SingleProgram later(dir.path());
    EXPECT_EQ(later.awaitTurn(50ms, 200ms), StartTurn::StillEnding);
    EXPECT_TRUE(later.runsElsewhere());
}

} // namespace
} // namespace tamrik
