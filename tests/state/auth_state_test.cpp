/*
 * Runs the sign-in state against a test back office, with real token store, API client and auth
 * service objects over a fake secure store. ProgramRun stands for one start of the program, and
 * the fixture keeps the secure store and preferences between runs, so dropping one run and
 * starting another shows what was remembered. Some erases run in the background; tests call
 * settle() before they look at what those leave behind. Busy state, error texts, role checks and
 * change signals are checked along the way.
 */
#include "state/auth_state.h"

#include "backoffice/test_back_office.h"
#include "core/api_client.h"
#include "core/preferences.h"
#include "core/token_store.h"
#include "engine/waits.h"
#include "l10n/app_localizations.h"
#include "services/auth_service.h"
#include "support/async.h"
#include "support/fake_secure_storage.h"

#include <QCoroSignal>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using test::await;

const QString kCashier = QStringLiteral("cashier@tamrik.test");
const QString kCashierPassword = QStringLiteral("cashier123");
const QString kCashiersOnlyAr = QStringLiteral("هذا التطبيق مخصّص للكاشير فقط — الرجاء الدخول بحساب كاشير.");
const QString kCashiersOnlyEn =
    QStringLiteral("This app is for cashiers only — please sign in with a cashier account.");

// The in-memory secure store, with erases that can be made to take a while like a real disk's.
class SecureStore : public test::FakeSecureStorage
{
public:
    std::chrono::milliseconds removeDelay{0};
    // The key is taken by value, so the coroutine owns its copy while it sleeps. The entry stays
    // in the store until the delay is over, which leaves time for another sign-in to write the
    // same key.
    QCoro::Task<bool> remove(QString key) override
    {
        if (removeDelay.count() > 0)
            co_await sleepFor(removeDelay);
        co_return co_await test::FakeSecureStorage::remove(key);
    }
};

// One start of the program: token store loaded from the secure store, then the sign-in state over it.
struct ProgramRun {
    ProgramRun(SecureStore &secure, Preferences &prefs, const QString &baseUrl)
        : store(secure, prefs), api(store, baseUrl), service(api, store)
    {
        // Loading has to finish before AuthState is built, since the tests expect isLoggedIn() to
        // be right as soon as start() returns, without a later change signal.
        await(store.load());
        auth = std::make_unique<AuthState>(service, store);
        // The hook captures this, so a ProgramRun must stay at one address; start() hands it out
        // in a unique_ptr for that. The client calls it when a refresh is refused.
        api.onUnauthorized = [this] { auth->forceLogout(); };
    }
    TokenStore store;
    ApiClient api;
    AuthService service;
    // Declared last and so destroyed first, before the service and the store it was built over.
    std::unique_ptr<AuthState> auth;
};

// GoogleTest builds a new fixture for each test, so stored entries, logged requests and faults
// don't pass from one test to the next.
class AuthStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(office.start());
        savedL10n = globalLocalizations;
        // Without global localizations the expected messages are the Arabic ones; a test that
        // wants English sets the pointer itself, and TearDown puts the saved one back.
        globalLocalizations = nullptr;
    }
    void TearDown() override { globalLocalizations = savedL10n; }

    std::unique_ptr<ProgramRun> start() { return std::make_unique<ProgramRun>(secure, prefs, office.baseUrl()); }
    // Lets background erases finish.
    static void settle()
    {
        // Spins an event loop instead of sleeping, because the delayed erases are coroutines that
        // need the loop to resume.
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    int loginRequests() const
    {
        int n = 0;
        // Adds the comparison result, so each request to the login path counts as one.
        for (const LoggedRequest &r : office.requests())
            n += r.path == QStringLiteral("/auth/login");
        return n;
    }

    TestBackOffice office{TestBackOffice::Seed::Demo};
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("preferences.json"))};
    SecureStore secure;
    const AppLocalizations *savedL10n = nullptr;
};

TEST_F(AuthStateTest, RememberedCashierIsSignedInAtTheNextStart)
{
    auto run = start();
    QSignalSpy changed(run->auth.get(), &ChangeNotifier::changed);
    EXPECT_FALSE(run->auth->isLoggedIn());
    EXPECT_TRUE(await(run->auth->login(kCashier, kCashierPassword, true)));
    EXPECT_TRUE(run->auth->isLoggedIn());
    EXPECT_EQ(run->auth->user()->id, QStringLiteral("user-cashier"));
    EXPECT_FALSE(run->auth->busy());
    EXPECT_EQ(changed.count(), 2); // busy, then signed in
    EXPECT_TRUE(secure.entries.contains(QString(TokenStore::kAccessKey)));
    // The first run is gone before the next one starts, so the second sign-in can come only from
    // what was stored.
    run.reset();

    auto next = start();
    QSignalSpy quiet(next->auth.get(), &ChangeNotifier::changed);
    EXPECT_TRUE(next->auth->isLoggedIn());
    EXPECT_EQ(next->auth->user()->role, QStringLiteral("cashier"));
    settle();
    // Restoring a valid sign-in sends no change signal after the start, even once background work
    // has had time to run.
    EXPECT_EQ(quiet.count(), 0);
    EXPECT_TRUE(secure.entries.contains(QString(TokenStore::kUserKey)));
}

TEST_F(AuthStateTest, SignInForThisRunIsNeverWritten)
{
    auto run = start();
    EXPECT_TRUE(await(run->auth->login(kCashier, kCashierPassword, false)));
    EXPECT_TRUE(run->auth->isLoggedIn());
    EXPECT_TRUE(secure.entries.isEmpty());
    // A preferences file that can't be opened reads as empty, so the check below also holds if
    // nothing was ever saved.
    const QByteArray prefsFile = [&] {
        QFile f(prefs.filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_FALSE(prefsFile.contains(run->store.accessToken()->toUtf8()));
    run.reset();
    EXPECT_FALSE(start()->auth->isLoggedIn());
}

TEST_F(AuthStateTest, OnlyTheExactCashierRoleMaySignIn)
{
    // Differs from the accepted role only in its capital letter, which shows that the comparison
    // is case-sensitive.
    office.addUser({{QStringLiteral("id"), QStringLiteral("user-capital")},
                    {QStringLiteral("fullName"), QStringLiteral("Capital C")},
                    {QStringLiteral("email"), QStringLiteral("capital@tamrik.test")},
                    {QStringLiteral("role"), QStringLiteral("Cashier")}},
                   QStringLiteral("pw"));
    const struct {
        QString identifier, password;
        bool english;
        QString expected;
    } cases[] = {
        {QStringLiteral("manager@tamrik.test"), QStringLiteral("manager123"), false, kCashiersOnlyAr},
        {QStringLiteral("capital@tamrik.test"), QStringLiteral("pw"), false, kCashiersOnlyAr},
        {QStringLiteral("manager@tamrik.test"), QStringLiteral("manager123"), true, kCashiersOnlyEn},
    };
    for (const auto &c : cases) {
        // A null pointer gives the Arabic text. The pointer is set before the login because the
        // message is made while the login fails.
        globalLocalizations = c.english ? &lookupAppLocalizations(QStringLiteral("en")) : nullptr;
        auto run = start();
        EXPECT_FALSE(await(run->auth->login(c.identifier, c.password, true))) << c.identifier.toStdString();
        EXPECT_EQ(run->auth->lastError(), c.expected);
        EXPECT_FALSE(run->auth->user());
        EXPECT_FALSE(run->store.accessToken());
        // The login asked to be remembered, yet a refused role leaves neither a token in memory
        // nor an entry on disk.
        EXPECT_TRUE(secure.entries.isEmpty());
    }
}

TEST_F(AuthStateTest, StoredSignInOfAnotherRoleIsErasedAtStart)
{
    const TestBackOffice::Tokens t = office.issueTokens(QStringLiteral("user-manager"));
    secure.entries = {{QString(TokenStore::kAccessKey), t.accessToken},
                      {QString(TokenStore::kRefreshKey), t.refreshToken},
                      {QString(TokenStore::kUserKey), QStringLiteral(R"({"id":"u1","fullName":"A","role":"admin"})")}};
    auto run = start();
    // The stored role is admin, so the state is signed out at once; only the removal of the
    // entries waits for the event loop.
    EXPECT_FALSE(run->auth->isLoggedIn());
    settle();
    EXPECT_TRUE(secure.entries.isEmpty());

    // A token without any user stays until a sign-in or sign-out replaces it.
    secure.entries = {{QString(TokenStore::kAccessKey), t.accessToken}};
    auto stale = start();
    EXPECT_FALSE(stale->auth->isLoggedIn());
    settle();
    EXPECT_EQ(secure.entries.size(), 1);
}

TEST_F(AuthStateTest, RememberedSignInRightAfterAnEraseSurvivesIt)
{
    secure.entries = {{QString(TokenStore::kAccessKey), QStringLiteral("old")},
                      {QString(TokenStore::kUserKey), QStringLiteral(R"({"id":"m","role":"manager"})")}};
    // The slow erase of the old sign-in is still pending when login stores the new one under the
    // same keys. If it were allowed to finish afterwards, it would delete the new token and the
    // next start would be signed out.
    secure.removeDelay = std::chrono::milliseconds(30);
    auto run = start(); // starts erasing in the background, slowly
    EXPECT_TRUE(await(run->auth->login(kCashier, kCashierPassword, true)));
    settle();
    EXPECT_TRUE(secure.entries.contains(QString(TokenStore::kAccessKey)));
    EXPECT_NE(secure.entries.value(QString(TokenStore::kAccessKey)), QStringLiteral("old"));
    run.reset();
    EXPECT_TRUE(start()->auth->isLoggedIn());
}

TEST_F(AuthStateTest, FailuresSetTheirTextAndASuccessClearsIt)
{
    auto run = start();
    EXPECT_FALSE(await(run->auth->login(kCashier, QStringLiteral("wrong"), true)));
    ASSERT_TRUE(run->auth->lastError());
    const QString wrongPassword = *run->auth->lastError();
    EXPECT_FALSE(wrongPassword.isEmpty());
    // The password typed was "wrong", so this fails if the message repeats it.
    EXPECT_FALSE(wrongPassword.contains(QStringLiteral("wrong")));

    office.setFault(QStringLiteral("/auth/login"),
                    BackOfficeFault::withStatus(200, R"({"data":{"accessToken":"a","refreshToken":"r"}})").only(1));
    EXPECT_FALSE(await(run->auth->login(kCashier, kCashierPassword, true)));
    EXPECT_EQ(run->auth->lastError(), QStringLiteral("login: the answer lacks the user or the tokens"));
    EXPECT_FALSE(run->store.accessToken());

    office.setFault(QStringLiteral("/auth/login"), BackOfficeFault::dropped());
    EXPECT_FALSE(await(run->auth->login(kCashier, kCashierPassword, true)));
    EXPECT_EQ(run->auth->lastError(), QStringLiteral("تعذّر الاتصال بالخادم، تحقّق من الإنترنت"));
    // The dropped-connection fault has no request limit, so it must be cleared before the login
    // that should succeed.
    office.clearFault(QStringLiteral("/auth/login"));

    EXPECT_TRUE(await(run->auth->login(kCashier, kCashierPassword, true)));
    EXPECT_FALSE(run->auth->lastError());
}

TEST_F(AuthStateTest, SecondLoginWhileOneRunsGivesFalseAtOnce)
{
    office.setFault(QStringLiteral("/auth/login"), BackOfficeFault::delayed(300).only(1));
    auto run = start();
    bool first = false;
    // Named, so that its captures outlive the coroutine.
    auto firstLogin = [&]() -> QCoro::Task<void> {
        first = co_await run->auth->login(kCashier, kCashierPassword, true);
    };
    // QCoro tasks start at once and run to their first suspension, so the login is already busy on
    // the next line while its answer is held back for 300 ms.
    QCoro::Task<void> running = firstLogin();
    EXPECT_TRUE(run->auth->busy());
    EXPECT_FALSE(await(run->auth->login(kCashier, kCashierPassword, true)));
    EXPECT_TRUE(run->auth->busy());
    // The refused second call changes neither the busy flag nor the error, and sends no request,
    // as the count of one below shows.
    EXPECT_FALSE(run->auth->lastError());
    await(std::move(running));
    EXPECT_TRUE(first);
    EXPECT_EQ(loginRequests(), 1);
}

TEST_F(AuthStateTest, RefusedRefreshSignsOutThroughTheClientHook)
{
    auto run = start();
    ASSERT_TRUE(await(run->auth->login(kCashier, kCashierPassword, true)));
    QSignalSpy changed(run->auth.get(), &ChangeNotifier::changed);
    office.setAccessTokensExpired(true);
    office.revokeRefreshTokens();
    try {
        // The expired access token makes the client try a refresh, the revoked refresh token makes
        // that fail, and onUnauthorized then calls forceLogout().
        await(run->api.getData(QStringLiteral("/settings")));
    } catch (const std::exception &) {
        // the request itself fails; what matters is the sign-out
    }
    EXPECT_FALSE(run->auth->isLoggedIn());
    EXPECT_FALSE(run->auth->user());
    EXPECT_GE(changed.count(), 1);
    settle();
    EXPECT_TRUE(secure.entries.isEmpty());

    run->auth->forceLogout(); // again: harmless, notifies again
    // A total of two after this second call means the refused refresh itself notified exactly
    // once.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(AuthStateTest, LogoutSignsOutEvenWhenTheServiceIsGone)
{
    auto run = start();
    ASSERT_TRUE(await(run->auth->login(kCashier, kCashierPassword, true)));
    office.stop();
    QSignalSpy changed(run->auth.get(), &ChangeNotifier::changed);
    await(run->auth->logout());
    EXPECT_FALSE(run->auth->isLoggedIn());
    EXPECT_EQ(changed.count(), 1);
    // Checked without settle(): logout() has finished its erases by the time it returns, unlike
    // forceLogout().
    EXPECT_TRUE(secure.entries.isEmpty());
}

} // namespace
} // namespace tamrik
