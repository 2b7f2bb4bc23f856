/*
 * Drives a token store that keeps an access token, a refresh token and a user in memory and in a
 * secure store, and that can take over a sign-in left in the preferences. Most tests use a fake
 * storage that logs its operations and can fail on chosen keys, with a preferences file in a
 * temporary directory. Store calls are coroutines, so tests await them before checking memory, the
 * stored entries and the log. The last test swaps in a storage that holds its operations back, to
 * look at a clear that is only half done.
 */
#include "core/preferences.h"
#include "core/token_store.h"
#include "engine/waits.h"
#include "support/async.h"
#include "support/fake_secure_storage.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace tamrik {
namespace {
using test::await;
using test::FakeSecureStorage;

// The same names are keys in the secure store and in the preferences, so a test can plant a value
// in either place.
const QString kAccess = QStringLiteral("tamrik_access");
const QString kRefresh = QStringLiteral("tamrik_refresh");
const QString kUser = QStringLiteral("tamrik_user");

class TokenStoreTest : public ::testing::Test
{
protected:
    // Declaration order matters: prefs takes its path from dir, and store is built from secure and
    // prefs.
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("preferences.json"))};
    FakeSecureStorage secure;
    TokenStore store{secure, prefs};

    static QJsonObject user() { return QJsonObject{{QStringLiteral("id"), QStringLiteral("u1")}}; }
    // The serialized form of user(), for planting an entry without going through save.
    static QString userText() { return QStringLiteral(R"({"id":"u1"})"); }
};

TEST_F(TokenStoreTest, SaveWritesThreeEntriesAndLoadReadsThemBack)
{
    EXPECT_TRUE(await(store.save(QStringLiteral("A"), QStringLiteral("R"), user())));
    // The log is an ordered list, so this also fixes the write order: access, refresh, user.
    EXPECT_EQ(secure.operations, (QStringList{"write tamrik_access", "write tamrik_refresh", "write tamrik_user"}));
    // Parsed before comparing, so the layout of the stored text does not matter.
    EXPECT_EQ(QJsonDocument::fromJson(secure.entries.value(kUser).toUtf8()).object(), user());

    // A second store starts with nothing in memory, so what it returns must have come from load.
    TokenStore next(secure, prefs);
    await(next.load());
    EXPECT_EQ(next.accessToken(), QStringLiteral("A"));
    EXPECT_EQ(next.refreshToken(), QStringLiteral("R"));
    EXPECT_EQ(next.user(), user());
    EXPECT_TRUE(next.persisted());
}

TEST_F(TokenStoreTest, SaveWithoutUserKeepsTheOneInMemoryAndWritesNoUserEntry)
{
    // Puts a user in memory without writing it, so a user entry found later could only come from
    // save.
    store.setSession(QStringLiteral("a"), QStringLiteral("r"), user());
    EXPECT_TRUE(await(store.save(QStringLiteral("A"), QStringLiteral("R"), std::nullopt)));
    EXPECT_EQ(store.user(), user());
    EXPECT_FALSE(secure.entries.contains(kUser));
}

TEST_F(TokenStoreTest, FailedWriteStopsTheRestButMemoryHolds)
{
    // The refresh token is the second of three writes. The log shows the failed attempt itself,
    // and the user write is never tried.
    secure.failingWrites.insert(kRefresh);
    EXPECT_FALSE(await(store.save(QStringLiteral("A"), QStringLiteral("R"), user())));
    EXPECT_EQ(secure.operations, (QStringList{"write tamrik_access", "write tamrik_refresh"}));
    EXPECT_EQ(store.accessToken(), QStringLiteral("A"));
    EXPECT_EQ(store.user(), user());
    EXPECT_TRUE(store.persisted()) << "renewed tokens are still tried in the secure store";
    secure.operations.clear();
    // The refresh write still fails here, yet the new token must reach memory.
    await(store.updateTokens(QStringLiteral("A2"), QStringLiteral("R2")));
    EXPECT_EQ(secure.operations, (QStringList{"write tamrik_access", "write tamrik_refresh"}));
    EXPECT_EQ(store.refreshToken(), QStringLiteral("R2"));
}

TEST_F(TokenStoreTest, LoadStopsAtTheFirstFailure)
{
    // All three entries exist, so the missing refresh token and user below come from the failed
    // read, not from absent data.
    secure.entries = {{kAccess, QStringLiteral("A")}, {kRefresh, QStringLiteral("R")}, {kUser, userText()}};
    secure.failingReads.insert(kRefresh);
    await(store.load());
    EXPECT_EQ(store.accessToken(), QStringLiteral("A"));
    EXPECT_FALSE(store.refreshToken().has_value());
    EXPECT_FALSE(store.user().has_value());
    EXPECT_EQ(secure.operations, (QStringList{"read tamrik_access", "read tamrik_refresh"}));
    // The access token read before the failure is enough for the session to count as persisted.
    EXPECT_TRUE(store.persisted());
}

TEST_F(TokenStoreTest, StoredUserMustBeAJsonObject)
{
    // The first text does not parse; the other two are valid JSON but an array and a bare string,
    // not an object.
    for (const QString &text : {QStringLiteral("not json"), QStringLiteral("[1]"), QStringLiteral("\"u\"")}) {
        secure.entries = {{kAccess, QStringLiteral("A")}, {kUser, text}};
        TokenStore fresh(secure, prefs);
        await(fresh.load());
        EXPECT_FALSE(fresh.user().has_value()) << text.toStdString();
        // A rejected user does not cost the access token.
        EXPECT_EQ(fresh.accessToken(), QStringLiteral("A"));
        EXPECT_FALSE(fresh.refreshToken().has_value());
    }
}

// One row of the move table. std::nullopt leaves a preference key unset, which is a different case
// from an empty string.
struct MoveCase {
    const char *name;
    std::optional<QString> access, refresh, user;
    // Fails the access token, the first entry to be written.
    bool failWrite;
    bool moved;      // the secure store got the tokens
    bool keysRemain; // the preference keys are still there afterwards
    bool userMoved;
};

class TokenStoreMove : public TokenStoreTest, public ::testing::WithParamInterface<MoveCase>
{
};

// The move happens inside load: tokens found in the preferences go to the secure store, and the
// preference keys are dropped only once that has worked.
TEST_P(TokenStoreMove, MovesOnlyACompleteSignInAndRemovesKeysOnlyAfterSaving)
{
    const MoveCase c = GetParam();
    if (c.access)
        prefs.setString(kAccess, *c.access);
    if (c.refresh)
        prefs.setString(kRefresh, *c.refresh);
    if (c.user)
        prefs.setString(kUser, *c.user);
    if (c.failWrite)
        secure.failingWrites.insert(kAccess);
    await(store.load());

    EXPECT_EQ(secure.entries.contains(kAccess), c.moved) << c.name;
    EXPECT_EQ(secure.entries.contains(kUser), c.userMoved) << c.name;
    // Read again from the file by a second object, so the check covers what reached the disk and
    // not just what prefs holds in memory.
    Preferences reread(prefs.filePath());
    // A key the row never set is expected to be absent even when keysRemain is true, as the
    // refresh token is in "no refresh".
    EXPECT_EQ(reread.getString(kAccess).has_value(), c.keysRemain && c.access.has_value()) << c.name;
    EXPECT_EQ(reread.getString(kRefresh).has_value(), c.keysRemain && c.refresh.has_value()) << c.name;
    // A failed move still signs the user in for this run; an incomplete sign-in is not loaded at
    // all.
    if (c.moved || c.failWrite) {
        EXPECT_EQ(store.accessToken(), c.access) << c.name << ": in memory for this run";
        EXPECT_TRUE(store.persisted());
    } else {
        EXPECT_FALSE(store.accessToken().has_value()) << c.name;
        EXPECT_FALSE(store.persisted());
    }
}

// A sign-in is complete with a non-empty access and refresh token; "empty refresh" therefore stays
// where it is. The user is optional: one that is not an object is left out of the secure store
// while the tokens still move.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenStoreMove,
    ::testing::Values(MoveCase{"full", "A", "R", R"({"id":"u1"})", false, true, false, true},
                      MoveCase{"user not an object", "A", "R", "[1]", false, true, false, false},
                      MoveCase{"no user", "A", "R", std::nullopt, false, true, false, false},
                      MoveCase{"empty refresh", "A", "", R"({"id":"u1"})", false, false, true, false},
                      MoveCase{"no refresh", "A", std::nullopt, std::nullopt, false, false, true, false},
                      MoveCase{"no access", std::nullopt, "R", std::nullopt, false, false, true, false},
                      MoveCase{"secure write fails", "A", "R", std::nullopt, true, false, true, false}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores, so "no user" becomes
        // "no_user". The names must stay distinct after this.
        std::string n = info.param.name;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST_F(TokenStoreTest, NoMoveWhileTheSecureStoreHasAnAccessToken)
{
    // S and P differ so that the result shows which source won.
    secure.entries = {{kAccess, QStringLiteral("S")}};
    prefs.setString(kAccess, QStringLiteral("P"));
    prefs.setString(kRefresh, QStringLiteral("R"));
    await(store.load());
    EXPECT_EQ(store.accessToken(), QStringLiteral("S"));
    // The preferences hold a complete sign-in, yet it is neither moved nor removed.
    EXPECT_EQ(prefs.getString(kAccess), QStringLiteral("P"));
    EXPECT_FALSE(secure.operations.contains(QStringLiteral("write tamrik_access")));
}

TEST_F(TokenStoreTest, SessionIsMemoryOnlyAndLaterRenewalsWriteNothing)
{
    ASSERT_TRUE(await(store.save(QStringLiteral("A"), QStringLiteral("R"), user())));
    // Here std::nullopt drops the user, whereas in save it keeps the one in memory.
    store.setSession(QStringLiteral("B"), QStringLiteral("S"), std::nullopt);
    EXPECT_FALSE(store.persisted());
    EXPECT_FALSE(store.user().has_value());
    await(store.updateTokens(QStringLiteral("C"), QStringLiteral("T")));
    EXPECT_EQ(store.accessToken(), QStringLiteral("C"));
    // The session is no longer persisted, so the renewal to C and T leaves the earlier entries as
    // they were.
    EXPECT_EQ(secure.entries.value(kAccess), QStringLiteral("A"));
    EXPECT_EQ(secure.entries.value(kRefresh), QStringLiteral("R"));
}

TEST_F(TokenStoreTest, ClearForgetsEverywhereEvenWhenASecureDeletionFails)
{
    ASSERT_TRUE(await(store.save(QStringLiteral("A"), QStringLiteral("R"), user())));
    // Leftovers in the preferences must go too, although the secure deletion below fails.
    prefs.setString(kAccess, QStringLiteral("old"));
    prefs.setString(kUser, QStringLiteral("{}"));
    secure.failingRemoves.insert(kAccess);
    secure.operations.clear();
    await(store.clear());
    EXPECT_EQ(secure.operations, QStringList{"remove tamrik_access"}) << "the first failure skips the rest";
    EXPECT_FALSE(store.accessToken().has_value());
    EXPECT_FALSE(store.refreshToken().has_value());
    EXPECT_FALSE(store.user().has_value());
    EXPECT_FALSE(store.persisted());
    Preferences reread(prefs.filePath());
    EXPECT_FALSE(reread.getString(kAccess).has_value());
    EXPECT_FALSE(reread.getString(kUser).has_value());
}

// A secure store whose operations wait until the test opens the gate.
class GatedSecureStorage : public SecureStorage
{
public:
    QTimer gate; // active and far off until the test fires it
    // Counts operations on entry, including those still held at the gate, which shows how far a
    // caller has got.
    int started = 0;
    GatedSecureStorage()
    {
        gate.setSingleShot(true);
        // An hour keeps the timer active for the whole test. Being single-shot, it turns inactive
        // once fired, and that is what marks the gate as open.
        gate.start(std::chrono::hours(1));
    }
    // Open once the gate has fired.
    QCoro::Task<void> passGate()
    {
        // Without this check an operation starting after the gate fired would wait for a timeout
        // that never comes again.
        if (!gate.isActive())
            co_return;
        SignalWait wait;
        wait.on(&gate, &QTimer::timeout);
        co_await wait;
    }
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        ++started;
        co_await passGate();
        co_return std::nullopt;
    }
    QCoro::Task<bool> write(QString, QString) override
    {
        ++started;
        co_await passGate();
        co_return true;
    }
    QCoro::Task<bool> remove(QString) override
    {
        ++started;
        co_await passGate();
        co_return true;
    }
};

TEST(TokenStoreSlowStore, ClearEmptiesMemoryBeforeTheStoreAnswers)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("preferences.json")));
    prefs.setString(kAccess, QStringLiteral("old"));
    GatedSecureStorage gated;
    TokenStore store(gated, prefs);
    store.setSession(QStringLiteral("A"), QStringLiteral("R"), std::nullopt);
    // Not awaited yet: a QCoro task runs at once up to its first suspension, here the first
    // removal held at the gate. Memory must already be empty by then.
    QCoro::Task<void> clearing = store.clear();
    EXPECT_FALSE(store.accessToken().has_value());
    EXPECT_FALSE(store.refreshToken().has_value());
    EXPECT_EQ(gated.started, 1);
    EXPECT_TRUE(prefs.getString(kAccess).has_value()) << "preferences go after the secure deletions";
    // Restarts the same timer to fire on the next pass of the event loop. That frees the first
    // removal; the other two find the gate open, which makes three.
    gated.gate.start(0);
    await(std::move(clearing));
    EXPECT_EQ(gated.started, 3);
    EXPECT_FALSE(prefs.getString(kAccess).has_value());
}

} // namespace
} // namespace tamrik
