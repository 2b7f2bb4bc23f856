/*
 * Runs the built tamrik_backoffice program as a child process and checks it from outside: what it
 * prints, how it exits and what it answers over HTTP. The serving tests pass port 0, read the base
 * URL from the program's first output line and build their request URLs on it. Where a bearer is
 * needed, the token comes from a sign-in made first. Waiting for output and replies goes through
 * QTest::qWaitFor, which keeps the Qt event loop running so that both can arrive meanwhile.
 */
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// TAMRIK_BUILD_DIR has to be defined as a string literal, since the compiler joins it to the
// program's name here.
const QString kProgram = QStringLiteral(TAMRIK_BUILD_DIR "/tamrik_backoffice");

struct Program {
    QProcess process;
    // Runs also when an ASSERT leaves a test early, so no child outlives its test. The wait lets
    // the killed process end before its QProcess is destroyed.
    ~Program()
    {
        process.kill();
        process.waitForFinished(5000);
    }

    // Starts it and reads the base URL it prints once it listens; empty when it printed none.
    QString start(const QStringList &arguments)
    {
        process.start(kProgram, arguments);
        // Waiting for either event means a program that exits at once does not cost the full 20
        // seconds. The last canReadLine() then tells a printed line from a plain exit.
        const auto printedOrEnded = [&] { return process.canReadLine() || process.state() == QProcess::NotRunning; };
        if (!process.waitForStarted(10000) || !QTest::qWaitFor(printedOrEnded, 20000) || !process.canReadLine())
            return {};
        return QString::fromUtf8(process.readLine()).trimmed();
    }
};

struct Answer {
    int status = 0;
    QByteArray body;
};

// Sends JSON and blocks until the reply finishes or 10 seconds pass. The network error is not
// looked at, because refusals such as 503 are answers the tests expect. When no response header
// came, the status attribute is unset and reads as 0, which matches no expected status.
Answer post(QNetworkAccessManager &nam, const QString &url, const QByteArray &body, const QByteArray &token = {})
{
    QNetworkRequest req{QUrl(url)};
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The sign-in has no token yet, so an empty one sends no Authorization header at all.
    if (!token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply *reply = nam.post(req, body);
    QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return answer;
}

Answer signIn(QNetworkAccessManager &nam, const QString &baseUrl)
{
    return post(nam, baseUrl + QStringLiteral("/auth/login"),
                R"({"identifier":"cashier@tamrik.test","password":"cashier123"})");
}

// Gives an empty token when the body is not JSON or lacks the field; post() would then send the
// request without a bearer.
QByteArray tokenOf(const Answer &login)
{
    return QJsonDocument::fromJson(login.body)["data"]["accessToken"].toString().toUtf8();
}

// The program started on any free port with options, and the demo cashier signed in to it.
struct SignedIn {
    QString baseUrl;
    QByteArray token;
};
// Returns nothing because ASSERT macros need a void function, so the result goes through out. A
// failure here only leaves this function; callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
// as well.
void startAndSignIn(Program &p, QNetworkAccessManager &nam, const QStringList &options, SignedIn &out)
{
    out.baseUrl = p.start(QStringList{QStringLiteral("--port"), QStringLiteral("0")} + options);
    // A program that printed no URL gives an empty string, which fails here before any request is
    // sent.
    ASSERT_TRUE(out.baseUrl.endsWith(QStringLiteral("/api/v1"))) << out.baseUrl.toStdString();
    const Answer login = signIn(nam, out.baseUrl);
    ASSERT_EQ(login.status, 200);
    out.token = tokenOf(login);
}
} // namespace

TEST(BackOfficeProgram, PrintsItsLoopbackBaseUrlAndServesTheDemo)
{
    Program p;
    const QString baseUrl = p.start({QStringLiteral("--port"), QStringLiteral("0")});
    // The prefix stops at the colon because the port differs from run to run.
    ASSERT_TRUE(baseUrl.startsWith(QStringLiteral("http://127.0.0.1:"))) << baseUrl.toStdString();
    ASSERT_TRUE(baseUrl.endsWith(QStringLiteral("/api/v1")));

    QNetworkAccessManager nam;
    const Answer login = signIn(nam, baseUrl);
    EXPECT_EQ(login.status, 200);
    EXPECT_TRUE(login.body.contains("accessToken"));
}

// Refusing, it lets a till's sale land in the till's failed list: the checkout is queued, every sync refused.
TEST(BackOfficeProgram, RefusingSalesAnswersTheCheckoutUnavailableAndTheSyncUnprocessable)
{
    const QByteArray sale = R"({"clientRef":"till-1","paymentMethod":"cash","warehouseId":"wh-main",)"
                            R"("items":[{"productId":"prd-001","quantity":1,"unitPrice":12}]})";
    // Only the clientRef differs, so the synced sale is not the checkout's sale sent again. The
    // copy is needed because replace() changes the array in place.
    const QByteArray otherSale = QByteArray(sale).replace("till-1", "till-2");
    struct Case {
        QStringList options;
        int checkout;
        int sync;
    };
    // The run without options is the control: the same requests give 201 and 200 there, so 503 and
    // 422 come from the option.
    const Case cases[] = {{{}, 201, 200}, {{QStringLiteral("--refuse-sales")}, 503, 422}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        Program p;
        QNetworkAccessManager nam;
        SignedIn in;
        ASSERT_NO_FATAL_FAILURE(startAndSignIn(p, nam, c.options, in));
        const QString &baseUrl = in.baseUrl;
        const QByteArray &token = in.token;
        // Nothing else is refused: the shift it sells on opens.
        EXPECT_EQ(post(nam, baseUrl + QStringLiteral("/pos-shifts/open"), R"({"openingFloat":0})", token).status, 201);
        EXPECT_EQ(post(nam, baseUrl + QStringLiteral("/sales"), sale, token).status, c.checkout);
        EXPECT_EQ(post(nam, baseUrl + QStringLiteral("/sales/sync"), "{\"sales\":[" + otherSale + "]}", token).status,
                  c.sync);
    }
}

// The demo's slow shop internet: the lookup of a scanned code answers after the delay, and only the lookup.
TEST(BackOfficeProgram, TheLookupDelayHoldsBackTheLookupOnly)
{
    Program p;
    const QString baseUrl = p.start(
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--lookup-delay"), QStringLiteral("400")});
    ASSERT_TRUE(baseUrl.endsWith(QStringLiteral("/api/v1"))) << baseUrl.toStdString();
    QNetworkAccessManager nam;
    QElapsedTimer clock;
    clock.start();
    const Answer login = signIn(nam, baseUrl);
    ASSERT_EQ(login.status, 200);
    // The clock spans the whole sign-in, so finishing under 400 ms shows that the delay was not
    // applied to it.
    EXPECT_LT(clock.elapsed(), 400);
    QNetworkRequest req{QUrl(baseUrl + QStringLiteral("/products/lookup?code=6281000000103"))};
    req.setRawHeader("Authorization", "Bearer " + tokenOf(login));
    // Restarted so that the time spent signing in cannot count towards the 400 ms expected of the
    // lookup.
    clock.restart();
    QNetworkReply *reply = nam.get(req);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_TRUE(reply->readAll().contains("prd-011"));
    reply->deleteLater();
}

// A small shop's server: one request at a time, each the pace long, and a new connection for each; the
// waiting ones taken oldest first, or newest first as told. The order of the answers is told by arrival (0 the
// first to arrive, as the program prints it).
TEST(BackOfficeProgram, TheSerialPaceServesOneRequestAtATime)
{
    // Request 0 is taken at once, as nothing else waits. While it is served, 1 and 2 queue up:
    // oldest first gives 0, 1, 2, newest first gives 0, 2, 1.
    const std::pair<const char *, QList<qsizetype>> cases[] = {{"oldest", {0, 1, 2}}, {"newest", {0, 2, 1}}};
    for (const auto &[order, answerOrder] : cases) {
        SCOPED_TRACE(order);
        Program p;
        const QString baseUrl =
            p.start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--serial-pace"),
                     QStringLiteral("300"), QStringLiteral("--close-after-each-answer"),
                     QStringLiteral("--serial-order"), QLatin1String(order), QStringLiteral("--verbose")});
        ASSERT_TRUE(baseUrl.endsWith(QStringLiteral("/api/v1"))) << baseUrl.toStdString();
        QNetworkAccessManager nam;
        QElapsedTimer clock;
        clock.start();
        QList<QNetworkReply *> replies;
        QByteArrayList answered;
        // The requests are started without waiting in between, so that they queue at the server
        // together. They carry no bearer and their status is not checked; only timing, order and
        // the Connection header matter.
        for (const QByteArray path : {"/products", "/categories", "/warehouses"}) {
            replies.append(nam.get(QNetworkRequest(QUrl(baseUrl + QString::fromLatin1(path)))));
            // The path is captured by value because the loop variable is gone by the time the
            // reply finishes; answered outlives the wait below.
            QObject::connect(replies.last(), &QNetworkReply::finished, [&answered, path] { answered.append(path); });
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return std::all_of(replies.begin(), replies.end(), [](QNetworkReply *r) { return r->isFinished(); });
            },
            10000));
        EXPECT_GE(clock.elapsed(), 3 * 300) << "the three are served one after another";
        for (QNetworkReply *reply : replies) {
            EXPECT_EQ(reply->rawHeader("Connection"), QByteArray("close"));
            reply->deleteLater();
        }
        // Arrival order is read from the program's log, since requests on separate connections may
        // arrive in another order than they were sent.
        QByteArrayList arrived; // "[backoffice] GET /api/v1/products"
        for (const QByteArray &line : p.process.readAllStandardError().split('\n'))
            if (line.startsWith("[backoffice] GET /api/v1"))
                arrived.append(line.mid(int(qstrlen("[backoffice] GET /api/v1"))));
        // With products, categories, warehouses arrived and products, warehouses, categories
        // answered, this becomes 0, 2, 1. A path missing from the log gives -1 and fails the
        // comparison.
        QList<qsizetype> byArrival;
        for (const QByteArray &path : answered)
            byArrival.append(arrived.indexOf(path));
        EXPECT_EQ(byArrival, answerOrder);
    }
}

// A shop's WebP pictures: every product picture the same WebP, of a purple that decodes exact; without the
// option each its own PNG.
TEST(BackOfficeProgram, WebpPicturesServeEveryProductPictureAsOneSolidWebp)
{
    struct Case {
        QStringList options;
        QByteArray type;
    };
    const Case cases[] = {{{}, "image/png"}, {{QStringLiteral("--webp-pictures")}, "image/webp"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        Program p;
        QNetworkAccessManager nam;
        SignedIn in;
        ASSERT_NO_FATAL_FAILURE(startAndSignIn(p, nam, c.options, in));
        QList<QImage> pictures;
        for (const char *id : {"prd-001", "prd-002"}) {
            QNetworkRequest req{QUrl(in.baseUrl + QStringLiteral("/products/%1/image").arg(QLatin1String(id)))};
            req.setRawHeader("Authorization", "Bearer " + in.token);
            QNetworkReply *reply = nam.get(req);
            ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
            EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), c.type);
            pictures.append(QImage::fromData(reply->readAll()));
            reply->deleteLater();
            // Stops before pixel() is called on an image that did not decode; for the WebP case,
            // Qt needs its WebP image plugin.
            ASSERT_FALSE(pictures.last().isNull());
        }
        const bool webp = !c.options.isEmpty();
        // Both comparisons must equal webp, so they are checked in each direction: with the option
        // the pixel is the purple (200, 30, 220) and the two pictures are equal, without it
        // neither holds.
        EXPECT_EQ(pictures[0].pixel(5, 5) == qRgb(0xC8, 0x1E, 0xDC), webp);
        EXPECT_EQ(pictures[0] == pictures[1], webp);
    }
}

// A port that is already taken ends the program with exit code 1, an option value it cannot use
// with 2. The listening socket stays open for the whole test, so the port is still occupied when
// the first case runs.
TEST(BackOfficeProgram, BusyPortOrBadOptionEndsWithAMessage)
{
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress::LocalHost, 0));
    const std::pair<QStringList, int> cases[] = {
        {{QStringLiteral("--port"), QString::number(busy.serverPort())}, 1},
        {{QStringLiteral("--port"), QStringLiteral("http")}, 2},
        {{QStringLiteral("--lookup-delay"), QStringLiteral("soon")}, 2},
        {{QStringLiteral("--serial-pace"), QStringLiteral("slow")}, 2},
        {{QStringLiteral("--serial-order"), QStringLiteral("sideways")}, 2},
        {{QStringLiteral("--serial-seed"), QStringLiteral("-1")}, 2},
    };
    for (const auto &[args, code] : cases) {
        Program p;
        // Started directly rather than through start(), because the exit is what is awaited here
        // and no URL line is expected.
        p.process.start(kProgram, args);
        ASSERT_TRUE(p.process.waitForFinished(20000));
        EXPECT_EQ(p.process.exitCode(), code) << args.join(u' ').toStdString();
        EXPECT_TRUE(p.process.readAllStandardError().contains("tamrik_backoffice:"));
        // Standard output stays empty on failure, so whoever reads the base URL from it cannot
        // take an error message for one.
        EXPECT_TRUE(p.process.readAllStandardOutput().isEmpty());
    }
}
