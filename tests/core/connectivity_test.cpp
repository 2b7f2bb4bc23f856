/*
 * Checks how lists of connection kinds become a single online flag. FakeWatcher stands in for the
 * platform's watcher: isOnline() asks it once, while onlineChanges() hands out a stream per
 * subscriber that follows its signal. Collected records what a stream emits, so the tests can
 * compare whole sequences.
 */
#include "core/connectivity.h"
#include "support/async.h"

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

class FakeWatcher : public ConnectivityService
{
public:
    QStringList kinds;
    bool fail = false;
    QCoro::Task<QStringList> checkConnectivity() override
    {
        // The co_return below makes this a coroutine, so the exception is kept in the task and
        // surfaces only when it is awaited.
        if (fail)
            throw ConnectivityError("watcher broken");
        co_return kinds;
    }
    void change(const QStringList &k) { emit connectivityChanged(k); }
};

// The connected lambda holds this pointer, so a Collected must outlive its stream; the tests
// declare it first for that reason.
struct Collected {
    QList<bool> values;
    void attach(OnlineStream *s)
    {
        QObject::connect(s, &OnlineStream::onlineChanged, [this](bool v) { values.append(v); });
    }
};

} // namespace

TEST(Connectivity, ConnectedWhenAnyKindIsNotNone)
{
    const std::vector<std::pair<QStringList, bool>> cases = {
        {{"wifi"}, true}, {{"none", "ethernet"}, true}, {{"vpn"}, true}, {{"none"}, false}, {{}, false}};
    for (const auto &[kinds, expected] : cases)
        EXPECT_EQ(Connectivity2::_connected(kinds), expected) << kinds.join(',').toStdString();
}

TEST(Connectivity, IsOnlineAsksTheWatcherAndPassesItsFailureOn)
{
    FakeWatcher watcher;
    Connectivity2 connectivity(&watcher);
    watcher.kinds = {"none"};
    EXPECT_FALSE(test::await(connectivity.isOnline()));
    watcher.kinds = {"none", "mobile"};
    EXPECT_TRUE(test::await(connectivity.isOnline()));
    watcher.fail = true;
    EXPECT_THROW(test::await(connectivity.isOnline()), ConnectivityError);

    // Without a watcher the question fails instead of being answered with a guess, while
    // subscribing stays possible and yields no value.
    Connectivity2 noBackend(nullptr);
    EXPECT_THROW(test::await(noBackend.isOnline()), ConnectivityError);
    Collected none;
    auto stream = noBackend.onlineChanges();
    none.attach(stream.get());
    EXPECT_TRUE(none.values.isEmpty());
}

TEST(Connectivity, ChangesDropRepeatsPerSubscriberAndStopWhenCancelled)
{
    FakeWatcher watcher;
    Connectivity2 connectivity(&watcher);
    Collected first;
    auto firstStream = connectivity.onlineChanges();
    first.attach(firstStream.get());

    watcher.change({"wifi"});
    // Still online with a second kind, so this repeat is dropped and the first stream has seen
    // only true, then false, after the next change.
    watcher.change({"wifi", "vpn"});
    watcher.change({"none"});

    // A later subscriber has its own memory: its first value passes although the other one saw it already.
    Collected second;
    auto secondStream = connectivity.onlineChanges();
    second.attach(secondStream.get());

    watcher.change({"none"});
    watcher.change({"mobile"});
    EXPECT_EQ(first.values, (QList<bool>{true, false, true}));
    EXPECT_EQ(second.values, (QList<bool>{false, true}));

    // Destroying the stream is how a subscriber cancels; the other one keeps receiving.
    firstStream.reset();
    watcher.change({"none"});
    EXPECT_EQ(first.values, (QList<bool>{true, false, true}));
    EXPECT_EQ(second.values, (QList<bool>{false, true, false}));
}
