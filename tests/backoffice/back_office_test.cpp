/*
 * Runs a TestBackOffice and talks to it over real HTTP, comparing what a client receives with what
 * the office holds and logs. A request goes out through send(), finish() spins the event loop
 * until the reply is done and copies it into an Answer, and call() joins the two for tests that
 * need no overlap. Tests set up or alter the office directly, through its collections, faults,
 * tokens and serial mode, then look at the next answer. Many steps build on the ones before them,
 * so their order within a test matters.
 */
#include "backoffice/test_back_office.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {
// A copy of what a reply held, readable after the reply itself is gone. A status of 0 means that
// no HTTP status arrived, because toInt() on a missing attribute gives 0.
struct Answer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    // Parses the body anew on each call. A body that is not a JSON object gives an undefined
    // value, whose toArray() and toObject() are empty, so check status or size before trusting an
    // empty result.
    QJsonValue data() const { return QJsonDocument::fromJson(body).object().value(QStringLiteral("data")); }
};

// googletest builds a new fixture for each test, so records, faults, tokens and the request log do
// not carry over from one test to the next.
class BackOfficeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on against
        // an office that did not start.
        ASSERT_TRUE(office.start());
        token = office.issueTokens(office.defaultUserId()).accessToken;
    }

    // Returns at once with the request still under way, which lets a test have several in flight.
    // The caller must pass the reply to finish(), or abort it and call deleteLater(). The path is
    // appended to baseUrl() as it is, so it starts with a slash, leaves out /api/v1 and is already
    // percent-encoded.
    QNetworkReply *send(const QByteArray &method, const QString &path, const QByteArray &body = {},
                        bool withBearer = true)
    {
        QNetworkRequest req(QUrl(office.baseUrl() + path));
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // The token is read when the request is sent. Assigning a new one later changes the
        // following requests, not those already in flight.
        if (withBearer)
            req.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        return nam.sendCustomRequest(req, method, body);
    }
    // Takes over the reply: it is scheduled for deletion here, so callers must not use the pointer
    // afterwards.
    static Answer finish(QNetworkReply *reply)
    {
        // qWaitFor keeps the event loop running, without which the network reply could not
        // progress. ASSERT_TRUE would need a void function, so a timeout is recorded as a failure
        // and the Answer is still built from what has come in so far.
        EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000));
        // Braced initialisers run from left to right, and readAll() drains the reply, so the body
        // can be taken only once.
        Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(), reply->readAll()};
        reply->deleteLater();
        return a;
    }
    Answer call(const QByteArray &method, const QString &path, const QByteArray &body = {}, bool withBearer = true)
    {
        return finish(send(method, path, body, withBearer));
    }

    // Declared before nam and therefore destroyed after it: replies still pending belong to nam
    // and are gone before the office is.
    TestBackOffice office;
    QNetworkAccessManager nam;
    // The bearer that send() uses. Tests overwrite it after a login, a refresh or a revocation.
    QString token;
};
} // namespace

TEST_F(BackOfficeTest, AnswersWrappedAndLogsTheRequestAsSent)
{
    EXPECT_TRUE(office.baseUrl().startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_TRUE(office.baseUrl().endsWith(QStringLiteral("/api/v1")));

    QUrlQuery q;
    // addQueryItem expects encoded text. The hyphen is an unreserved character, so wh-north passes
    // through the encoding unchanged.
    q.addQueryItem(QStringLiteral("warehouseId"),
                   QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("wh-north"))));
    q.addQueryItem(QStringLiteral("note"), QStringLiteral("a%2Bb%20%D8%B9")); // "a+b ع", sent encoded
    const Answer a = call("GET", QStringLiteral("/inventory?") + q.toString(QUrl::FullyEncoded));
    ASSERT_EQ(a.status, 200) << a.body.toStdString();
    const QJsonArray rows = a.data().toArray();
    // Without this check an empty answer would skip the loop below and pass without testing the
    // filter.
    ASSERT_FALSE(rows.isEmpty());
    for (const QJsonValue &r : rows)
        EXPECT_EQ(r.toObject().value(QStringLiteral("warehouseId")).toString(), QStringLiteral("wh-north"));

    const Answer post = call("POST", QStringLiteral("/customers"), R"({"name":"نورة","phone":"0501112223"})");
    EXPECT_EQ(post.status, 201);
    EXPECT_EQ(post.data().toObject().value(QStringLiteral("name")).toString(), QStringLiteral("نورة"));

    const QList<LoggedRequest> log = office.requests();
    // Exactly two, since the token in SetUp was issued by a direct call and not by a request. The
    // assertion also guards the indexing that follows.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].method, "GET");
    // path has the /api/v1 prefix and the query removed, while fullPath loses only the query.
    // Faults and request counts in these tests use the short form.
    EXPECT_EQ(log[0].path, QStringLiteral("/inventory"));
    EXPECT_EQ(log[0].fullPath, QStringLiteral("/api/v1/inventory"));
    // The value must be decoded exactly once: %2B becomes a plus sign, %20 a space and %D8%B9 the
    // letter. Reading the plus as a space afterwards would give "a b ع".
    EXPECT_EQ(log[0].queryValue(QStringLiteral("note")), QStringLiteral("a+b ع"));
    // The header was sent as "Authorization" and is found here by its lower-case name.
    EXPECT_EQ(log[0].header("authorization"), "Bearer " + token.toUtf8());
    EXPECT_EQ(log[1].json().object().value(QStringLiteral("phone")).toString(), QStringLiteral("0501112223"));
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/customers")), 1);
    // An empty method and the path "*" match whatever was logged, here one GET and one POST.
    EXPECT_EQ(office.requestCount("", QStringLiteral("*")), 2);
}

TEST_F(BackOfficeTest, InventoryRowsCarryTheirProductAndBranch)
{
    // Three cases in one collection: s1 has only ids and needs both objects filled in, s2 brings
    // its own objects, and s3 points at ids that do not exist.
    QJsonArray rows{QJsonObject{{"id", "s1"},
                                {"productId", "prd-003"},
                                {"warehouseId", "wh-north"},
                                {"currentQuantity", 4},
                                {"reorderPoint", 6}},
                    QJsonObject{{"id", "s2"},
                                {"productId", "prd-003"},
                                {"warehouseId", "wh-main"},
                                {"product", QJsonObject{{"name", "own"}, {"reorderPoint", 1}}},
                                {"warehouse", QJsonObject{{"name", "own branch"}}}},
                    QJsonObject{{"id", "s3"}, {"productId", "nope"}, {"warehouseId", "nowhere"}}};
    // Replaces the seeded stock, so the size and the positions checked below depend on these three
    // rows alone.
    office.setCollection(TestBackOffice::kInventory, rows);
    const QJsonArray served = call("GET", QStringLiteral("/inventory?limit=10")).data().toArray();
    ASSERT_EQ(served.size(), 3);
    // Comparing whole objects also fixes the set of keys: a further product field in the row would
    // fail this as much as a missing one.
    EXPECT_EQ(served[0].toObject().value("product").toObject(),
              (QJsonObject{{"id", "prd-003"}, {"name", "شاي بالنعناع"}, {"sku", "DRK-003"}, {"reorderPoint", 6}}));
    EXPECT_EQ(served[0].toObject().value("warehouse").toObject(),
              (QJsonObject{{"id", "wh-north"}, {"name", "North branch"}}));
    // What a row carries itself is served as it stands; unknown ids get nothing.
    EXPECT_EQ(served[1].toObject().value("product").toObject(), (QJsonObject{{"name", "own"}, {"reorderPoint", 1}}));
    EXPECT_EQ(served[1].toObject().value("warehouse").toObject(), (QJsonObject{{"name", "own branch"}}));
    // The key itself must be absent. A null or an empty object in its place would fail.
    EXPECT_FALSE(served[2].toObject().contains("product"));
    EXPECT_FALSE(served[2].toObject().contains("warehouse"));
}

// Guards against stale pages: after a change to a product, a row edited in place or a row added,
// the same query must show the new state.
TEST_F(BackOfficeTest, InventoryPagesFollowEveryChangeOfTheRecords)
{
    const QString query = QStringLiteral("/inventory?warehouseId=wh-main&limit=100");
    // Sends a new request on each call, so an expectation after a change never looks at an earlier
    // page.
    const auto served = [&] { return call("GET", query).data().toArray(); };
    const QJsonObject first = served().at(0).toObject();
    const QString productId = first.value("productId").toString();
    // The page holds only wh-main rows, so its first row may sit further down in the full
    // collection. Its index there is looked up by id.
    qsizetype at = 0;
    while (office.collection(TestBackOffice::kInventory).at(at).toObject().value("id") != first.value("id"))
        ++at;

    // Each change reaches the very next page of the same query.
    ASSERT_TRUE(office.updateRecord(TestBackOffice::kProducts, productId, {{"name", "اسم جديد"}}));
    EXPECT_EQ(served().at(0).toObject().value("product").toObject().value("name").toString(),
              QStringLiteral("اسم جديد"));

    // The reference gives direct access to the stored array, but at() returns a copy of the row.
    // Without the replace() the new quantity would stay in that copy and never reach the office.
    QJsonArray &rows = office.editCollection(TestBackOffice::kInventory);
    QJsonObject row = rows.at(at).toObject();
    row.insert("currentQuantity", 12345);
    rows.replace(at, row);
    EXPECT_EQ(served().at(0).toObject().value("currentQuantity").toInt(), 12345);

    // The page must hold fewer than 100 rows at this point: on a full page the added row could not
    // raise the count.
    const qsizetype before = served().size();
    office.addRecord(TestBackOffice::kInventory,
                     {{"productId", productId}, {"warehouseId", "wh-main"}, {"currentQuantity", 1}});
    EXPECT_EQ(served().size(), before + 1);
    // Another branch's query is its own.
    for (const QJsonValue &r :
         call("GET", QStringLiteral("/inventory?warehouseId=wh-north&limit=100")).data().toArray())
        EXPECT_EQ(r.toObject().value("warehouseId").toString(), QStringLiteral("wh-north"));
}

TEST_F(BackOfficeTest, PagesWithAndWithoutMeta)
{
    // Page 2 with a limit of 4 skips (2 - 1) * 4 = 4 rows, so it has to start with the product at
    // index 4 of the collection, as checked below.
    const Answer p2 = call("GET", QStringLiteral("/products?page=2&limit=4"));
    const QJsonObject body = QJsonDocument::fromJson(p2.body).object();
    const int total = int(office.collection(TestBackOffice::kProducts).size());
    EXPECT_EQ(body.value(QStringLiteral("data")).toArray().size(), 4);
    // Adding 3 before the integer division rounds up, so a part-filled last page counts: 9
    // products give 12 / 4 = 3 pages, 8 give 11 / 4 = 2.
    EXPECT_EQ(body.value(QStringLiteral("meta")).toObject().value(QStringLiteral("totalPages")).toInt(),
              (total + 3) / 4);
    EXPECT_EQ(body.value(QStringLiteral("data")).toArray().first().toObject().value(QStringLiteral("id")),
              office.collection(TestBackOffice::kProducts).at(4).toObject().value(QStringLiteral("id")));

    // Turning the meta off must leave the data in place. The page asked for lies past the end,
    // which is answered with no rows.
    office.setPagingMeta(false);
    const QJsonObject last =
        QJsonDocument::fromJson(call("GET", QStringLiteral("/products?page=99&limit=4")).body).object();
    EXPECT_FALSE(last.contains(QStringLiteral("meta")));
    EXPECT_TRUE(last.value(QStringLiteral("data")).toArray().isEmpty());
}

// One session from start to end. Each stage uses the token or the refresh body left by the stage
// before it, so the steps cannot be reordered freely.
TEST_F(BackOfficeTest, TokensLoginRefreshExpiryAndLogout)
{
    EXPECT_EQ(call("GET", QStringLiteral("/settings"), {}, false).status, 401);
    const Answer wrong =
        call("POST", QStringLiteral("/auth/login"), R"({"identifier":"cashier@tamrik.test","password":"nope"})", false);
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(QJsonDocument::fromJson(wrong.body).object().value(QStringLiteral("message")).toString(),
              QStringLiteral("Invalid credentials"));
    // The identifier is not trimmed by the server; the till must do it.
    EXPECT_EQ(call("POST", QStringLiteral("/auth/login"),
                   R"({"identifier":" cashier@tamrik.test","password":"cashier123"})", false)
                  .status,
              401);

    // Sent without a bearer, so the session comes from the credentials alone and not from the
    // token issued in SetUp.
    const Answer login = call("POST", QStringLiteral("/auth/login"),
                              R"({"identifier":"cashier@tamrik.test","password":"cashier123"})", false);
    ASSERT_EQ(login.status, 200);
    const QJsonObject session = login.data().toObject();
    EXPECT_EQ(session.value(QStringLiteral("user")).toObject().value(QStringLiteral("role")).toString(),
              QStringLiteral("cashier"));
    EXPECT_FALSE(session.value(QStringLiteral("user")).toObject().contains(QStringLiteral("password")));
    // From here on call() acts for the session just opened, which is the one that is expired,
    // refreshed and logged out below.
    token = session.value(QStringLiteral("accessToken")).toString();
    EXPECT_EQ(call("GET", QStringLiteral("/settings")).status, 200);

    // Affects the access tokens issued so far: the one obtained by the refresh below works again
    // without any reset.
    office.expireAccessTokens();
    const Answer expired = call("GET", QStringLiteral("/settings"));
    EXPECT_EQ(expired.status, 401);
    EXPECT_TRUE(expired.body.contains("Token expired"));

    // Kept in a variable because the same body is sent twice, first to succeed and then to show
    // that it no longer works.
    const QByteArray refreshBody =
        QJsonDocument(QJsonObject{{QStringLiteral("refreshToken"), session.value(QStringLiteral("refreshToken"))}})
            .toJson();
    const Answer refreshed = call("POST", QStringLiteral("/auth/refresh"), refreshBody, false);
    ASSERT_EQ(refreshed.status, 200);
    token = refreshed.data().toObject().value(QStringLiteral("accessToken")).toString();
    EXPECT_EQ(call("GET", QStringLiteral("/settings")).status, 200);
    // Refresh tokens rotate: the old one is spent.
    EXPECT_EQ(call("POST", QStringLiteral("/auth/refresh"), refreshBody, false).status, 401);

    // Unlike expireAccessTokens(), this is a switch: it also rejects the freshly refreshed token.
    // It is turned off again so that the logout is answered under normal conditions.
    office.setAccessTokensExpired(true);
    EXPECT_EQ(call("GET", QStringLiteral("/settings")).status, 401);
    office.setAccessTokensExpired(false);

    EXPECT_EQ(call("POST", QStringLiteral("/auth/logout")).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/settings")).status, 401);
}

TEST_F(BackOfficeTest, FaultsStatusDropAndBatchOnly)
{
    // The fault is set on the route pattern, so it catches prd-003 without naming it. only(1)
    // limits it to a single answer, and its body goes out as given, with no "data" wrapper.
    office.setFault(QStringLiteral("/products/:id"), BackOfficeFault::withStatus(503, R"({"message":"down"})").only(1));
    const Answer faulted = call("GET", QStringLiteral("/products/prd-003"));
    EXPECT_EQ(faulted.status, 503);
    EXPECT_EQ(faulted.body, R"({"message":"down"})");
    EXPECT_EQ(call("GET", QStringLiteral("/products/prd-003")).status, 200); // used up after one

    office.setFault("GET", QStringLiteral("/warehouses"), BackOfficeFault::dropped());
    const Answer dropped = call("GET", QStringLiteral("/warehouses"));
    // The connection closed before any status line, so the failure shows in the network error and
    // not in an HTTP code.
    EXPECT_EQ(dropped.status, 0);
    EXPECT_NE(dropped.error, QNetworkReply::NoError);
    EXPECT_EQ(call("POST", QStringLiteral("/warehouses")).status, 404); // other methods unaffected

    // Fails requests that carry more than one sale and lets a single one through, so the same
    // route gives 500 for a and b together and 200 for a alone.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::forBatches(500));
    // Only the id differs between items. Sending "a" again therefore repeats a stored sale, which
    // is what the duplicate check at the end depends on.
    auto item = [](const QString &id) {
        return QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("warehouseId"), QStringLiteral("wh-main")},
            {QStringLiteral("paymentMethod"), QStringLiteral("cash")},
            {QStringLiteral("createdAt"), QStringLiteral("2026-01-15T09:00:00.000Z")},
            {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("productId"), QStringLiteral("prd-003")},
                                                             {QStringLiteral("quantity"), 2},
                                                             {QStringLiteral("unitPrice"), 7},
                                                             {QStringLiteral("discountAmount"), 0},
                                                             {QStringLiteral("notes"), QJsonValue::Null}}}}};
    };
    auto batch = [](const QJsonArray &sales) {
        return QJsonDocument(QJsonObject{{QStringLiteral("sales"), sales}}).toJson();
    };
    EXPECT_EQ(call("POST", QStringLiteral("/sales/sync"), batch({item("a"), item("b")})).status, 500);
    EXPECT_TRUE(office.collection(TestBackOffice::kSales).isEmpty()); // the faulted batch stored nothing
    const Answer single = call("POST", QStringLiteral("/sales/sync"), batch({item("a")}));
    ASSERT_EQ(single.status, 200);
    const QJsonArray results = single.data().toObject().value(QStringLiteral("results")).toArray();
    ASSERT_EQ(results.size(), 1);
    // "synced" and not "duplicate" confirms that the failed batch had not stored sale a.
    EXPECT_EQ(results[0].toObject().value(QStringLiteral("status")).toString(), QStringLiteral("synced"));
    office.clearFaults();
    // With the fault gone, one batch mixes a stored and a new sale. Results come back in the order
    // sent and are judged one by one, so the duplicate a does not stop b.
    const QJsonArray again = call("POST", QStringLiteral("/sales/sync"), batch({item("a"), item("b")}))
                                 .data()
                                 .toObject()
                                 .value(QStringLiteral("results"))
                                 .toArray();
    EXPECT_EQ(again[0].toObject().value(QStringLiteral("status")).toString(), QStringLiteral("duplicate"));
    EXPECT_EQ(again[1].toObject().value(QStringLiteral("status")).toString(), QStringLiteral("synced"));
}

TEST_F(BackOfficeTest, DelayDoesNotHoldOtherRequestsAndSurvivesAGoneClient)
{
    // A request held far longer than the test runs: others are answered meanwhile.
    office.setFault(QStringLiteral("/settings"), BackOfficeFault::delayed(60000));
    QNetworkReply *held = send("GET", QStringLiteral("/settings"));
    // The request is logged on arrival, not when it is answered. Waiting for the log entry makes
    // sure the office is already holding it before the next request goes out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return office.requestCount("GET", QStringLiteral("/settings")) == 1; }, 5000));
    const Answer fast = call("GET", QStringLiteral("/modules"));
    EXPECT_EQ(fast.status, 200);
    EXPECT_FALSE(held->isFinished());
    held->abort(); // the server's timer outlives this client; the office must not write to the dead socket
    held->deleteLater();

    office.setFault(QStringLiteral("/modules"), BackOfficeFault::delayed(150));
    QElapsedTimer clock;
    clock.start();
    const Answer late = call("GET", QStringLiteral("/modules"));
    EXPECT_EQ(late.status, 200);
    // Allows 5 ms less than the delay set, for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 145);
    EXPECT_EQ(late.data().toObject().value(QStringLiteral("pos")), true);

    QNetworkReply *abandoned = send("GET", QStringLiteral("/modules"));
    // The third request to /modules, after fast and late. The count must include those two, as the
    // log is not cleared in between.
    ASSERT_TRUE(QTest::qWaitFor([&] { return office.requestCount("GET", QStringLiteral("/modules")) == 3; }, 5000));
    abandoned->abort();
    abandoned->deleteLater();
    QTest::qWait(250); // past the answer's time: it finds its socket gone
    office.clearFaults();
    EXPECT_EQ(call("GET", QStringLiteral("/modules")).status, 200);
}

TEST_F(BackOfficeTest, ASerialOfficeTakesTheWaitingRequestsInTheOrderItIsSetTo)
{
    // Five requests at once: the first to arrive is served while the other four wait. The order of the answers
    // is told by arrival, 0 the first to arrive.
    using Picking = TestBackOffice::Picking;
    // Returns, in the order the answers came, the arrival position of each request. Arrival is
    // recorded because the client may use several connections, so requests need not reach the
    // office in the order they were sent.
    const auto answerOrder = [this](TestBackOffice::SerialOrder order) {
        office.setSerial(std::chrono::milliseconds(150), TestBackOffice::Connections::keptAlive, order);
        QStringList arrived;
        QList<qsizetype> answered;
        // Context object for the connections. Declared after the two lists, it is destroyed before
        // them and takes the connections with it, so no later signal can write to lists that no
        // longer exist.
        QObject scope;
        QObject::connect(&office, &TestBackOffice::requestReceived, &scope, [&arrived](const LoggedRequest &r) {
            arrived.append(r.queryValue(QStringLiteral("n")).value_or(QString()));
        });
        QList<QNetworkReply *> replies;
        for (int n = 0; n < 5; ++n) {
            QNetworkReply *reply = send("GET", QStringLiteral("/modules?n=%1").arg(n));
            // If the requests arrive as 0, 2, 1, 3, 4, the answer to n = 2 is recorded as 1, the
            // second to arrive.
            QObject::connect(reply, &QNetworkReply::finished, &scope,
                             [&arrived, &answered, n] { answered.append(arrived.indexOf(QString::number(n))); });
            replies.append(reply);
        }
        // Waiting in the order sent does not affect the result, which the finished signals record
        // in the order they fire.
        for (QNetworkReply *reply : replies)
            EXPECT_EQ(finish(reply).status, 200);
        return answered;
    };
    EXPECT_EQ(answerOrder({Picking::oldest}), (QList<qsizetype>{0, 1, 2, 3, 4}));
    // Request 0 stays first even here: it was already being served when the others arrived. Only
    // the four waiting ones are turned round.
    EXPECT_EQ(answerOrder({Picking::newest}), (QList<qsizetype>{0, 4, 3, 2, 1}));
    const QList<qsizetype> atRandom = answerOrder({Picking::atRandom, 3});
    EXPECT_EQ(answerOrder({Picking::atRandom, 3}), atRandom) << "the same seed picks the same way";
    // Four waiting requests can be taken in 24 orders, so a different seed may match by chance.
    // The test fails only if both other seeds give the same order.
    const bool othersPickAlike =
        answerOrder({Picking::atRandom, 4}) == atRandom && answerOrder({Picking::atRandom, 5}) == atRandom;
    EXPECT_FALSE(othersPickAlike) << "other seeds pick otherwise";
}

TEST_F(BackOfficeTest, ASlowRouteReadsTheBearerOnlyWhenItsDelayEnds)
{
    // Delayed: the route ran at arrival, while the token was good. Slow: it runs after the revocation.
    struct Case {
        const char *name;
        BackOfficeFault fault;
        int status;
    };
    // Both hold the answer for 100 ms, which leaves time to revoke the token between arrival and
    // answer. Only the moment the route runs differs, and with it the status.
    const std::vector<Case> cases = {{"delayed", BackOfficeFault::delayed(100), 200},
                                     {"slow", BackOfficeFault::slow(100), 401}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before revoked its token, so each case needs a new one.
        token = office.issueTokens(office.defaultUserId()).accessToken;
        office.setFault(QStringLiteral("/auth/me"), c.fault);
        QNetworkReply *reply = send("GET", QStringLiteral("/auth/me"));
        // The revocation must come after the arrival. If it came first, the delayed route would
        // also find a bad token and answer 401.
        ASSERT_TRUE(QTest::qWaitFor([&] { return office.requestCount("GET", QStringLiteral("/auth/me")) > 0; }, 5000));
        office.revokeTokensOf(token);
        EXPECT_EQ(finish(reply).status, c.status);
        // Empties the log so that the next case waits for its own request. An entry left from this
        // one would satisfy the "> 0" at once.
        office.clearRequests();
    }
}

TEST_F(BackOfficeTest, TestsCanAddRoutesAndPathSegmentsAreDecoded)
{
    office.router().get(QStringLiteral("/echo/:id"),
                        [](BackOfficeRequest &req) { return BackOfficeReply::data(req.param(QStringLiteral("id"))); });
    // The id goes out as a%2Fb%3Fc. The path must be split into segments before decoding, since a
    // decoded slash would make two segments, which the next request shows to be a 404.
    const Answer a =
        call("GET", QStringLiteral("/echo/") + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("a/b?c"))));
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.data().toString(), QStringLiteral("a/b?c"));
    EXPECT_EQ(call("GET", QStringLiteral("/echo/a/b")).status, 404);
    // A literal segment wins over a parameter.
    EXPECT_EQ(call("GET", QStringLiteral("/products/lookup?code=6281000000035"))
                  .data()
                  .toObject()
                  .value(QStringLiteral("id")),
              QStringLiteral("prd-003"));
}

TEST_F(BackOfficeTest, SaleMovesStockShiftWalletAndKitchenAndCanBeReturned)
{
    // Reads the stock from the office itself, for the wh-main row only, as a product can have rows
    // in other branches. A missing row gives -1.
    auto qty = [&](const QString &product) {
        for (const QJsonValue &v : office.collection(TestBackOffice::kInventory))
            if (v[QStringLiteral("productId")] == product &&
                v[QStringLiteral("warehouseId")] == QStringLiteral("wh-main"))
                return v[QStringLiteral("currentQuantity")].toDouble();
        return -1.0;
    };
    const double teaBefore = qty(QStringLiteral("prd-003"));
    ASSERT_EQ(call("POST", QStringLiteral("/pos-shifts/open"), R"({"openingFloat":100})").status, 201);

    // A payload with one bad line is refused whole: nothing moves.
    const Answer refused = call("POST", QStringLiteral("/sales"), R"({"clientRef":"r0","warehouseId":"wh-main",
        "paymentMethod":"cash","taxRate":15,"discountAmount":0,"items":[
        {"productId":"prd-003","quantity":1,"unitPrice":7,"discountAmount":0,"notes":null},
        {"productId":"nope","quantity":1,"unitPrice":1,"discountAmount":0,"notes":null}]})");
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(qty(QStringLiteral("prd-003")), teaBefore);

    const Answer sold = call("POST", QStringLiteral("/sales"), R"({"clientRef":"r1","warehouseId":"wh-main",
        "paymentMethod":"cash","taxRate":15,"discountAmount":0,"customerId":"cus-001",
        "membershipId":"mem-001","membershipAmount":10,"paidAmount":6.1,"sendToKitchen":true,"orderType":"dine_in",
        "tableNumber":"4","items":[
        {"productId":"prd-003","quantity":2,"unitPrice":7,"discountAmount":0,"notes":null}]})");
    ASSERT_EQ(sold.status, 201) << sold.body.toStdString();
    const QJsonObject sale = sold.data().toObject();
    // 2 * 7 = 14, 15 % tax adds 2.1, and 10 from the wallet plus 6.1 in cash covers the 16.1. The
    // comparison is exact, so the office must return these amounts without leftover rounding
    // error.
    EXPECT_EQ(sale[QStringLiteral("subtotal")].toDouble(), 14);
    EXPECT_EQ(sale[QStringLiteral("taxAmount")].toDouble(), 2.1);
    EXPECT_EQ(sale[QStringLiteral("totalAmount")].toDouble(), 16.1);
    EXPECT_EQ(sale[QStringLiteral("status")].toString(), QStringLiteral("paid"));
    EXPECT_EQ(sale[QStringLiteral("customer")][QStringLiteral("name")].toString(), QStringLiteral("محمد العتيبي"));
    EXPECT_EQ(qty(QStringLiteral("prd-003")), teaBefore - 2);
    EXPECT_EQ(
        office.record(TestBackOffice::kMemberships, QStringLiteral("mem-001"))->value(QStringLiteral("walletBalance")),
        40);
    // The kitchen list may hold orders of other sales, so only those with this sale's id are
    // counted.
    QJsonArray kitchen;
    for (const QJsonValue &order : call("GET", QStringLiteral("/kds/orders")).data().toArray())
        if (order[QStringLiteral("saleId")] == sale[QStringLiteral("id")])
            kitchen.append(order);
    ASSERT_EQ(kitchen.size(), 1);
    EXPECT_EQ(kitchen[0][QStringLiteral("tableNumber")].toString(), QStringLiteral("4"));
    // The same client reference again is the same sale.
    EXPECT_EQ(call("POST", QStringLiteral("/sales"), R"({"clientRef":"r1"})").data()[QStringLiteral("id")],
              sale[QStringLiteral("id")]);

    const QJsonObject shift = call("GET", QStringLiteral("/pos-shifts/current")).data().toObject();
    EXPECT_EQ(shift[QStringLiteral("live")][QStringLiteral("salesCount")].toInt(), 1);
    // 100 opening float plus 6.1 in cash. The 10 paid from the wallet never enters the drawer and
    // must stay out of this sum.
    EXPECT_EQ(shift[QStringLiteral("live")][QStringLiteral("expectedCash")].toDouble(), 106.1);

    const QString saleId = sale[QStringLiteral("id")].toString();
    const QJsonArray returnable = call("GET", QStringLiteral("/returns/returnable?saleId=") + saleId).data().toArray();
    ASSERT_EQ(returnable.size(), 1);
    // Returns refer to lines by an id that the office gives out, so it has to be fetched before
    // the return can be built.
    const QString lineId = returnable[0][QStringLiteral("lineId")].toString();
    const QByteArray ret =
        QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("sale")},
                                  {QStringLiteral("saleId"), saleId},
                                  {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("lineId"), lineId},
                                                                                   {QStringLiteral("quantity"), 2}}}}})
            .toJson();
    EXPECT_EQ(call("POST", QStringLiteral("/returns"), ret).status, 201);
    EXPECT_EQ(call("POST", QStringLiteral("/returns"), ret).status, 422); // nothing left to return
    EXPECT_EQ(call("GET", QStringLiteral("/returns/returnable?saleId=") + saleId)
                  .data()[0][QStringLiteral("returnableQuantity")]
                  .toDouble(),
              0);
}

TEST_F(BackOfficeTest, ThePublicInvoicePageShowsTheSaleOutsideTheApi)
{
    // The angle brackets in the invoice number test the escaping: they must reach the page as text
    // and not as markup.
    office.addRecord(TestBackOffice::kSales, QJsonObject{{QStringLiteral("id"), QStringLiteral("s-9")},
                                                         {QStringLiteral("invoiceNumber"), QStringLiteral("INV<9>")},
                                                         {QStringLiteral("totalAmount"), 23}});
    // Goes to origin(), without the /api/v1 prefix, and sends no bearer, as someone opening the
    // link in a browser would.
    auto fetch = [&](const QString &path) { return finish(nam.get(QNetworkRequest(QUrl(office.origin() + path)))); };
    const Answer page = fetch(QStringLiteral("/invoice/s-9"));
    EXPECT_EQ(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    EXPECT_TRUE(html.contains(QStringLiteral("فاتورة INV&lt;9&gt;"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("الإجمالي: 23 ر.س")));
    EXPECT_EQ(fetch(QStringLiteral("/invoice/unknown")).status, 404);
    EXPECT_NE(fetch(QStringLiteral("/api/v1/invoice/s-9")).status, 200); // not an API route
}
