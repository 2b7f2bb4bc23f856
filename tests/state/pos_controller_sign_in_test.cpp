// A sale belongs to the cashier who made it: two cashiers in turn on one till, against a slow back office
// that reads the bearer only when it gets round to the request, after the first cashier has signed out.
#include "support/pos_controller_fixture.h"

#include "services/auth_service.h"
#include "state/auth_state.h"

using namespace tamrik;
using namespace tamrik::test;

namespace {

const QString kCashierA = QStringLiteral("user-cashier"); // the demo cashier
const QString kCashierB = QStringLiteral("user-b");
constexpr int kSlowMs = 1000; // long enough for a sign-out and a sign-in on a loaded machine

class SignInTest : public PosControllerTest
{
protected:
    std::unique_ptr<AuthService> authService;
    std::unique_ptr<AuthState> auth;
    std::vector<std::shared_ptr<PosController>> retired; // signed out, still finishing their work

    void SetUp() override
    {
        PosControllerTest::SetUp();
        authService = std::make_unique<AuthService>(*api, tokens);
        auth = std::make_unique<AuthState>(*authService, tokens);
        office.setAuthRequired(true);
        office.addUser({{QStringLiteral("id"), kCashierB},
                        {QStringLiteral("fullName"), QStringLiteral("Cashier B")},
                        {QStringLiteral("email"), QStringLiteral("b@tamrik.test")},
                        {QStringLiteral("role"), QStringLiteral("cashier")}},
                       QStringLiteral("b-secret"));
    }

    void TearDown() override
    {
        for (const auto &old : retired)
            EXPECT_TRUE(waitUntil([&] { return old.use_count() == 1; }, 10000));
        retired.clear();
        PosControllerTest::TearDown();
    }

    // As the UI root does it: the store goes to the cashier's files and a controller of their own starts.
    void signIn(const QString &userId)
    {
        const bool a = userId == kCashierA;
        ASSERT_TRUE(await(auth->login(a ? QString(kDemoCashierIdentifier) : QStringLiteral("b@tamrik.test"),
                                      a ? QString(kDemoCashierPassword) : QStringLiteral("b-secret"), false)));
        store.setScope(userId);
        makeController();
    }
    // Past the pending-sales warning: the service revokes the tokens and the controller is let go.
    void signOut()
    {
        await(auth->logout());
        pos->dispose();
        retired.push_back(std::move(pos));
    }

    QList<PendingSale> queueOf(const QString &userId)
    {
        QFile f(dataDir.path() + QLatin1Char('/') + userId + QStringLiteral("__queue.json"));
        QList<PendingSale> sales;
        if (!f.open(QIODevice::ReadOnly))
            return sales;
        for (const QJsonValue &v :
             QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("items")).toArray())
            sales.append(PendingSale::fromJson(v.toObject()));
        return sales;
    }
    // clientRef of each sale the service holds, by the cashier it stored it for.
    QMultiHash<QString, QString> salesByCashier() const
    {
        QMultiHash<QString, QString> out;
        for (const QJsonValue &v : office.collection(TestBackOffice::kSales)) {
            const QJsonObject sale = v.toObject();
            out.insert(sale.value(QStringLiteral("userId")).toString(),
                       sale.value(QStringLiteral("clientRef")).toString());
        }
        return out;
    }
    // A signs in again: the sales left in A's queue go to the service, as A's, each once.
    void expectASalesSyncOnceAsHis(const QStringList &refs)
    {
        signOut();
        office.clearFaults();
        signIn(kCashierA);
        await(pos->syncNow());
        EXPECT_TRUE(queueOf(kCashierA).isEmpty());
        QStringList stored = salesByCashier().values(kCashierA);
        stored.sort();
        QStringList expected = refs;
        expected.sort();
        EXPECT_EQ(stored, expected);
        EXPECT_FALSE(salesByCashier().contains(kCashierB));
    }
};

} // namespace

TEST_F(SignInTest, ASignedOutCashiersQueuedSalesWaitForHisNextSignIn)
{
    signIn(kCashierA);
    QList<PendingSale> sales;
    QStringList refs;
    for (int i = 0; i < 150; ++i) {
        sales.append(queued(QStringLiteral("a%1").arg(i, 3, 10, QLatin1Char('0'))));
        refs.append(sales.last().id);
    }
    enqueueAll(sales);
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::slow(kSlowMs));
    QCoro::Task<void> syncing = pos->syncNow();
    ASSERT_TRUE(waitUntil([&] { return office.requestCount("POST", QStringLiteral("/sales/sync")) == 1; }));

    signOut();
    signIn(kCashierB);
    await(std::move(syncing));

    EXPECT_TRUE(salesByCashier().isEmpty()) << "nothing stored under B, nor under A with revoked tokens";
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales/sync")), 1) << "no batch after the sign-out";
    for (const LoggedRequest &r : office.requests("POST", QStringLiteral("/auth/refresh")))
        EXPECT_NE(r.json().object().value(QStringLiteral("refreshToken")).toString(), *tokens.refreshToken());
    EXPECT_EQ(queueOf(kCashierA).size(), 150);
    EXPECT_TRUE(queueOf(kCashierB).isEmpty());

    expectASalesSyncOnceAsHis(refs);
}

TEST_F(SignInTest, ASaleWhosePostOutlivesItsCashiersSignInStaysHis)
{
    signIn(kCashierA);
    await(pos->init());
    CartState cart;
    cart.addManual(QStringLiteral("قهوة"), 10);
    office.setFault("POST", QStringLiteral("/sales"), BackOfficeFault::slow(kSlowMs));
    QCoro::Task<CheckoutResult> checkout = pos->checkout(cart, {});
    ASSERT_TRUE(waitUntil([&] { return office.requestCount("POST", QStringLiteral("/sales")) == 1; }));
    const QString ref = office.requests("POST", QStringLiteral("/sales"))
                            .first()
                            .json()
                            .object()
                            .value(QStringLiteral("clientRef"))
                            .toString();

    signOut();
    signIn(kCashierB);
    const CheckoutResult r = await(std::move(checkout));

    EXPECT_TRUE(r.receipt.unsynced);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 1) << "never sent again under B";
    EXPECT_TRUE(salesByCashier().isEmpty());
    const QList<PendingSale> kept = queueOf(kCashierA);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().id, ref);
    EXPECT_TRUE(queueOf(kCashierB).isEmpty());

    expectASalesSyncOnceAsHis({ref});
}
