/*
 * Drives ApiClient over real loopback sockets and checks both what a call returns or throws and
 * what the other end received. The fixture starts a TestBackOffice with demo data and points a
 * client at it; a test then sets up routes or faults, awaits a call and reads the office's request
 * log. Answers that need exact bytes or timing come from RawServer or a bare QTcpServer instead.
 * Clients made inside the tests share the fixture's token store, so one signIn counts for all of
 * them. Routes and faults have to be in place before the call meant to meet them, and the log is
 * cleared wherever a count must start from zero.
 */
#include "backoffice/cut_answer.h"
#include "backoffice/test_back_office.h"
#include "core/api_client.h"
#include "core/api_exception.h"
#include "core/format_error.h"
#include "core/network_exception.h"
#include "core/preferences.h"
#include "core/sign_in_ended.h"
#include "core/transport_error.h"
#include "l10n/app_localizations.h"
#include "support/async.h"
#include "support/fake_secure_storage.h"
#include "support/scaled_limits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>

namespace tamrik {
namespace {
using test::await;
using test::scaledLimits;
using test::scaledTime;
using Access = BackOfficeRouter::Access;

// Long enough for loopback, short enough that a test never waits seconds.
constexpr ApiTimeouts kTestTimeouts{std::chrono::milliseconds(2000), std::chrono::milliseconds(2000),
                                    std::chrono::milliseconds(300)};

// A loopback server whose answers the test writes to the socket itself: the ones a well-behaved server
// never gives (cut short, stalled, trickled, too large). Counts the requests and connections it met.
class RawServer
{
public:
    // Called for each whole request (head and body), with its 1-based number across connections.
    using Answer = std::function<void(QTcpSocket *socket, int request)>;

    // Parses just enough HTTP to know when a request is whole: the header block ends at the first
    // blank line, and the body is as long as Content-Length says, or empty when that field is
    // absent. The answer callback runs inside the socket's readyRead handler, so it can write to
    // the socket at once or leave it silent.
    explicit RawServer(Answer answer) : _answer(std::move(answer))
    {
        EXPECT_TRUE(_server.listen(QHostAddress::LocalHost));
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = _server.nextPendingConnection()) {
                ++connections;
                // A request may arrive over several reads, so what has come so far is kept between
                // calls of the handler. Each connection has its own buffer, owned by the lambda
                // through the shared pointer and gone when the socket is.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    // One read can hold more than one request. The loop answers them in turn and
                    // leaves when what remains is not a whole one.
                    while (true) {
                        const qsizetype end = buffer->indexOf("\r\n\r\n");
                        if (end < 0)
                            return;
                        // Splitting at the line feed leaves a carriage return on each line, which
                        // trimmed() takes off before the number is read. The 15 is the length of
                        // "content-length:"; comparing in lower case accepts any spelling of the
                        // field's name.
                        qsizetype length = 0;
                        for (const QByteArray &line : buffer->left(end).split('\n'))
                            if (line.toLower().startsWith("content-length:"))
                                length = line.mid(15).trimmed().toLongLong();
                        // The 4 is the blank line itself. With a head of 100 bytes and a declared
                        // body of 7, the request is whole at 111 bytes; at 110 the handler returns
                        // and waits for the next read.
                        if (buffer->size() < end + 4 + length)
                            return;
                        buffer->remove(0, end + 4 + length);
                        _answer(s, ++requests);
                    }
                });
            }
        });
    }
    // The constructor asks for no particular port, so the system picks a free one and the URL has
    // to be built from what the server really got.
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(_server.serverPort()); }

    // Counts whole requests, while connections counts accepted sockets. Comparing the two tells a
    // resend on the same connection from one on a new connection.
    int requests = 0;
    int connections = 0;

private:
    QTcpServer _server;
    Answer _answer;
};

// Adds the blank line that closes the header block, so the body can follow directly. Each field
// passed in must end with its own line break, as lengthField's result does, which also lets
// several be joined with "+".
QByteArray head(const QByteArray &fields)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + fields + "\r\n";
}

QByteArray lengthField(qint64 bytes)
{
    return "Content-Length: " + QByteArray::number(bytes) + "\r\n";
}

// Writes total bytes of filler after the head, a piece at a time as the peer takes them, and counts what
// went out; closes at the end when told to.
void stream(QTcpSocket *s, const QByteArray &headBytes, qint64 total, bool closeAtEnd, qint64 &sent)
{
    s->write(headBytes);
    // Runs once now and again on each bytesWritten signal. It holds sent by reference, so the
    // caller's variable has to outlive the socket: the caller declares it before its RawServer,
    // which is therefore destroyed first.
    const auto pump = [s, total, closeAtEnd, &sent] {
        // A piece is added only while less than 256 KiB is waiting, so the socket's own buffer
        // stays under 320 KiB. Without this bound a 64 MiB body would be queued in this process at
        // once and would spoil the memory measurement of the client, which runs in the same
        // process.
        while (sent < total && s->bytesToWrite() < 256 * 1024) {
            const QByteArray piece(int(std::min<qint64>(64 * 1024, total - sent)), ' ');
            s->write(piece);
            sent += piece.size();
        }
        // For a body sent without a length the close is what marks its end, so it waits until the
        // whole total has left the buffer.
        if (sent == total && closeAtEnd && s->bytesToWrite() == 0)
            s->disconnectFromHost();
    };
    QObject::connect(s, &QTcpSocket::bytesWritten, s, pump);
    pump();
}

// What this process holds at most from now on: its resident high-water mark, set back to the resident
// size at construction (Linux).
class PeakMemory
{
public:
    // Writing 5 to clear_refs makes Linux set the peak resident size back to the current one.
    // Where that is not possible available stays false, and riseBytes() would then include peaks
    // from before construction, so a test must check available first.
    PeakMemory()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        available = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        // QFile buffers the write, so the reset reaches the kernel at close(). It has to come
        // before the start size is read, or the two figures would not belong to the same moment.
        clear.close();
        _start = statusKb("VmRSS:");
    }
    bool available = false;
    // Both figures are in kB, hence the factor: a peak of 60000 kB over a start of 52000 kB gives
    // 8,192,000 bytes. It covers the whole process, the test's own servers included.
    qint64 riseBytes() const { return (statusKb("VmHWM:") - _start) * 1024; }

private:
    // Takes the number from a line such as "VmRSS:     5120 kB": the name is cut off, the blanks
    // trimmed, and the first word, 5120, is read. A file that cannot be opened or a field that is
    // not there gives 0.
    static qint64 statusKb(const QByteArray &field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
        return 0;
    }
    qint64 _start = 0;
};

// Builds a list answer without a meta member, so a paged reader has to judge by the number of
// items whether another page follows: 40 items are fewer than the 100 it asks for, which ends the
// list there.
QJsonObject page(int items)
{
    QJsonArray data;
    for (int i = 0; i < items; ++i)
        data.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("prd-%1").arg(i)}});
    return QJsonObject{{QStringLiteral("data"), data}};
}

// Switches the process-wide language for one scope and puts the earlier one back on the way out,
// also when an exception leaves the scope. A null code means no language is set, and the tests
// expect Arabic texts then. Scopes may nest, since each restores what it found.
class LanguageScope
{
public:
    explicit LanguageScope(const char *code) : _saved(globalLocalizations)
    {
        globalLocalizations = code ? &lookupAppLocalizations(QString::fromLatin1(code)) : nullptr;
    }
    ~LanguageScope() { globalLocalizations = _saved; }

private:
    const AppLocalizations *_saved;
};

// The order of the members matters. The preferences live in the temporary directory and the store
// is built from the secure storage and the preferences, so those come first; the client uses the
// store, so it is declared after it and destroyed before it.
class ApiClientTest : public ::testing::Test
{
protected:
    TestBackOffice office{TestBackOffice::Seed::Demo};
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("preferences.json"))};
    test::FakeSecureStorage secure;
    TokenStore store{secure, prefs};
    std::unique_ptr<ApiClient> api;
    int unauthorizedCalls = 0;

    // The office must be listening before its base URL is read, since the client is built with it.
    // The callback only counts, which lets a test tell a 401 that signs the user out from one that
    // leaves the session alone.
    void SetUp() override
    {
        ASSERT_TRUE(office.start());
        api = std::make_unique<ApiClient>(store, office.baseUrl(), kTestTimeouts);
        api->onUnauthorized = [this] { ++unauthorizedCalls; };
    }

    // Puts a token pair for the demo cashier straight into the store. No login request is made, so
    // the office's log holds only the calls under test. The returned pair lets a test compare the
    // store or a bearer with it later, after a renewal has replaced the tokens.
    TestBackOffice::Tokens signIn()
    {
        const QString id = office.userByIdentifier(kDemoCashierIdentifier)->value(QStringLiteral("id")).toString();
        const TestBackOffice::Tokens t = office.issueTokens(id);
        store.setSession(t.accessToken, t.refreshToken, std::nullopt);
        return t;
    }

    // Serves a fixed answer to GET alone. The body goes out as given and need not be JSON, which
    // the tests of plain texts and broken messages rely on. Public access lets a test call the
    // path without signing in first.
    void route(const QString &path, int status, const QByteArray &body, Access access = Access::Public)
    {
        office.router().get(
            path, [status, body](BackOfficeRequest &) { return BackOfficeReply::raw(status, body); }, access);
    }

    // GET /t/paged serves items a page at a time, as the office's lists do.
    void servePaged(const QJsonArray &items)
    {
        office.router().get(
            QStringLiteral("/t/paged"), [items](BackOfficeRequest &r) { return r.office.paged(r, items); },
            Access::Public);
    }

    // Awaits the task and hands back the ApiException it ends with, so a test can look at its
    // status and message together. An exception of another type passes through to the test. A task
    // that succeeds records a failure and gives status -1, which no answer has, so the checks that
    // follow fail as well instead of stopping the run.
    template <typename T> static ApiException apiError(QCoro::Task<T> &&task)
    {
        try {
            await(std::move(task));
        } catch (const ApiException &e) {
            return e;
        }
        ADD_FAILURE() << "no ApiException";
        return ApiException(QString(), -1);
    }
};

TEST_F(ApiClientTest, PathsAreAppendedToTheBaseAndHeadersFollowTheToken)
{
    route(QStringLiteral("/t/echo"), 200, R"({"data": 1})");
    EXPECT_EQ(await(api->getData(QStringLiteral("/t/echo"))), QJsonValue(1));
    // Signing in comes between the two calls on purpose of the check below: the first entry of the
    // log must come from a client without a session and so carry no Authorization, the second from
    // the same client once the store has a token.
    signIn();
    await(api->getData(QStringLiteral("/products")));
    const QList<LoggedRequest> log = office.requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].fullPath, QStringLiteral("/api/v1/t/echo"));
    EXPECT_EQ(log[0].header("Content-Type"), QByteArray("application/json"));
    EXPECT_FALSE(log[0].hasHeader("Authorization"));
    EXPECT_EQ(log[1].header("Authorization"), "Bearer " + store.accessToken()->toUtf8());
    EXPECT_EQ(log[1].header("Content-Type"), QByteArray("application/json"));
}

TEST(ApiClientBase, EnvironmentOverridesTheBuiltInUrl)
{
    // Cleared first, so that a value set in the shell running the tests does not stand in for the
    // built-in URL, and cleared again at the end, because the environment is shared by every test
    // in the process.
    qunsetenv("TAMRIK_API_BASE_URL");
    EXPECT_TRUE(ApiClient::defaultBaseUrl().endsWith(QLatin1String("/api/v1")));
    qputenv("TAMRIK_API_BASE_URL", "http://127.0.0.1:9/api/v1");
    EXPECT_EQ(ApiClient::defaultBaseUrl(), QStringLiteral("http://127.0.0.1:9/api/v1"));
    qunsetenv("TAMRIK_API_BASE_URL");
}

struct UnwrapCase {
    const char *body;
    QJsonValue expected;
};

// An object gives its data member, or null when it has none, so {"ok": true} comes back as null
// and not as the object. Arrays, texts and numbers have no such member and are returned whole; an
// empty body also reads as null.
TEST_F(ApiClientTest, UnwrapsTheDataMemberOfObjectsOnly)
{
    const std::vector<UnwrapCase> cases{
        {R"({"data": [1, 2]})", QJsonArray{1, 2}},
        {R"({"ok": true})", QJsonValue(QJsonValue::Null)},
        {R"([1, 2])", QJsonArray{1, 2}},
        {R"({"data": null})", QJsonValue(QJsonValue::Null)},
        {R"("a text")", QJsonValue(QStringLiteral("a text"))},
        {"", QJsonValue(QJsonValue::Null)},
        {"42", QJsonValue(42)},
    };
    int i = 0;
    for (const UnwrapCase &c : cases) {
        // Each case gets a path of its own, so a route left from an earlier round cannot answer
        // for this one.
        const QString path = QStringLiteral("/t/unwrap%1").arg(i++);
        route(path, 200, c.body);
        EXPECT_EQ(await(api->getData(path)), c.expected) << c.body;
    }
}

// Lets a loop run the same check over four methods. GET and DELETE are sent without the given
// body, and a name that is none of the first three ends up as DELETE.
QCoro::Task<QJsonValue> callWith(ApiClient &client, const QByteArray &method, const QString &path,
                                 const QJsonObject &body)
{
    if (method == "GET")
        return client.getData(path);
    if (method == "POST")
        return client.postData(path, body);
    if (method == "PATCH")
        return client.patchData(path, body);
    return client.deleteData(path);
}

// A null language means that none is set during the call, which is expected to give the Arabic
// text.
struct ErrorCase {
    int status;
    const char *body;
    const char *language;
    const char *message;
};

// The body's message is used as soon as it is a text, even an empty one, so {"message": ""} gives
// an empty message and no fallback. An array, a number or a body that is not JSON leads to the
// fallback with the status in it: status 500 with the number 5 gives "An error occurred (500)". A
// 302 without a Location is reported like the other errors.
TEST_F(ApiClientTest, ErrorMessageIsTheBodysTextMessageElseTheFallback)
{
    const std::vector<ErrorCase> cases{
        {422, R"({"message": ""})", nullptr, ""},
        {422, R"({"message": ["a", "b"]})", nullptr, "حدث خطأ (422)"},
        {500, R"({"message": 5})", "en", "An error occurred (500)"},
        {404, R"({"message": "Product not found"})", "en", "Product not found"},
        {503, "<html>down</html>", "ar", "حدث خطأ (503)"},
        {302, "", "en", "An error occurred (302)"},
    };
    int i = 0;
    for (const ErrorCase &c : cases) {
        // Lives for one round, so the language covers the whole request and its failure, and the
        // next case starts from the original setting.
        LanguageScope language(c.language);
        const QString path = QStringLiteral("/t/error%1").arg(i++);
        route(path, c.status, c.body);
        const ApiException e = apiError(api->getData(path));
        EXPECT_EQ(e.statusCode(), c.status) << c.body;
        EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.body;
        EXPECT_EQ(QString::fromUtf8(e.what()), e.message()) << "no prefix in the text form";
    }
}

TEST_F(ApiClientTest, A2xxTextIsHandedOnAsATextAndAPagedListRefusesIt)
{
    // The service made the change and said so in plain text: that is its yes, not a refusal.
    for (const QByteArray method : {"GET", "POST", "PATCH", "DELETE"}) {
        SCOPED_TRACE(method.constData());
        const QString path = QStringLiteral("/t/plain");
        office.router().add(
            method, path, [](BackOfficeRequest &) { return BackOfficeReply::raw(200, "OK", "text/plain"); },
            Access::Public);
        EXPECT_EQ(await(callWith(*api, method, path, {})), QJsonValue(QStringLiteral("OK")));
    }
    route(QStringLiteral("/t/plainList"), 200, "OK");
    // A text cannot be read as a page, so it is raised as an error here and not taken for an empty
    // list. An object under data is treated differently: that gives an empty list.
    EXPECT_THROW(await(api->getAll(QStringLiteral("/t/plainList"))), FormatError);
}

TEST_F(ApiClientTest, BodiesAreSentAsJson)
{
    // The handlers make the log unnecessary for half of the proof: POST sends back the object it
    // parsed, and PATCH says whether its body was empty. patchData is called without a body below,
    // so true means that no bytes were sent, not even "{}".
    office.router().post(
        QStringLiteral("/t/post"), [](BackOfficeRequest &r) { return BackOfficeReply::data(*r.bodyObject()); },
        Access::Public);
    office.router().patch(
        QStringLiteral("/t/post"), [](BackOfficeRequest &r) { return BackOfficeReply::data(r.entry.body.isEmpty()); },
        Access::Public);
    office.router().del(
        QStringLiteral("/t/post"), [](BackOfficeRequest &) { return BackOfficeReply::data(QStringLiteral("gone")); },
        Access::Public);
    // The plus sign checks that the body is sent as JSON: under form encoding it would come back
    // as a space.
    const QJsonObject body{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("+x")}};
    EXPECT_EQ(await(api->postData(QStringLiteral("/t/post"), body)), QJsonValue(body));
    EXPECT_EQ(await(api->patchData(QStringLiteral("/t/post"))), QJsonValue(true));
    EXPECT_EQ(await(api->deleteData(QStringLiteral("/t/post"))), QJsonValue(QStringLiteral("gone")));
    const QList<LoggedRequest> log = office.requests();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].method, QByteArray("POST"));
    EXPECT_EQ(log[0].json().object(), body);
    EXPECT_EQ(log[1].method, QByteArray("PATCH"));
    EXPECT_EQ(log[2].method, QByteArray("DELETE"));
}

TEST_F(ApiClientTest, QueryValuesAreFullyEncoded)
{
    // A raw listener shows the bytes on the wire, where "+" must arrive as %2B.
    QTcpServer raw;
    ASSERT_TRUE(raw.listen(QHostAddress::LocalHost));
    QByteArray requestLine;
    QObject::connect(&raw, &QTcpServer::newConnection, [&] {
        QTcpSocket *s = raw.nextPendingConnection();
        // Keeps the text up to the first carriage return, which is the request line, and drops the
        // connection without an answer. The call therefore ends in NetworkException. A GET dropped
        // this way is sent once more, so the handler may run twice and store the same line again.
        QObject::connect(s, &QTcpSocket::readyRead, s, [&requestLine, s] {
            requestLine = s->readAll().split('\r').value(0);
            s->abort();
        });
    });
    ApiClient rawApi(store, QStringLiteral("http://127.0.0.1:%1/api/v1").arg(raw.serverPort()), kTestTimeouts);
    // Each of these characters would change the query if it went out raw: "&" starts a new
    // parameter, "#" cuts the query off, and "+" is read as a space by many servers. Encoded, "a+b
    // c&d=e#f" becomes a%2Bb%20c%26d%3De%23f.
    const ApiQuery query{{QStringLiteral("v"), QStringLiteral("a+b c&d=e#f")},
                         {QStringLiteral("q"), QStringLiteral("شاي")}};
    EXPECT_THROW(await(rawApi.getData(QStringLiteral("/products"), query)), NetworkException);
    EXPECT_TRUE(requestLine.contains("v=a%2Bb%20c%26d%3De%23f")) << requestLine.constData();
    EXPECT_TRUE(requestLine.contains("q=%D8%B4%D8%A7%D9%8A")) << requestLine.constData();

    // The back office decodes the same values back.
    signIn();
    await(api->getData(QStringLiteral("/settings"), query));
    EXPECT_EQ(office.requests().last().queryValue(QStringLiteral("v")), QStringLiteral("a+b c&d=e#f"));
}

TEST_F(ApiClientTest, PathSegmentsCannotChangeTheRequest)
{
    EXPECT_EQ(ApiClient::pathSegment(QStringLiteral("c-42_x")), QStringLiteral("c-42_x"));
    // A slash, question mark or hash would end the segment, so each is percent-encoded: "a/b?c#d"
    // stays one segment as a%2Fb%3Fc%23d.
    EXPECT_EQ(ApiClient::pathSegment(QStringLiteral("a/b?c#d")), QStringLiteral("a%2Fb%3Fc%23d"));
    EXPECT_EQ(ApiClient::pathSegment(QStringLiteral("a..b")), QStringLiteral("a..b"));
    // A segment that is only one or two dots means "here" or "one level up" in a URL, and encoding
    // the dots does not change that, so such a value is refused before a request is made. Dots
    // inside a longer name, as in "a..b", carry no such meaning.
    EXPECT_THROW(ApiClient::pathSegment(QStringLiteral("..")), std::invalid_argument);
    EXPECT_THROW(ApiClient::pathSegment(QStringLiteral(".")), std::invalid_argument);
    route(QStringLiteral("/t/seg/:id"), 200, R"({"data": "one"})");
    EXPECT_EQ(await(api->getData(QStringLiteral("/t/seg/") + ApiClient::pathSegment(QStringLiteral("x/../y?z")))),
              QJsonValue(QStringLiteral("one")));
    // The route takes one segment after /t/seg/, so reaching it shows that the slashes in
    // "x/../y?z" did not split it. The empty query shows that the question mark did not begin one.
    EXPECT_EQ(office.requests().last().path, QStringLiteral("/t/seg/x%2F..%2Fy%3Fz"));
    EXPECT_TRUE(office.requests().last().query.isEmpty());
}

TEST_F(ApiClientTest, NoAnswerIsNetworkExceptionInTheLanguageOfTheMoment)
{
    // Listening and closing again yields a port that was free a moment ago, so connecting to it is
    // refused and the failure comes without waiting for a time-out.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    ApiClient refused(store, QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port), kTestTimeouts);
    try {
        LanguageScope none(nullptr);
        await(refused.getData(QStringLiteral("/products")));
        ADD_FAILURE();
    } catch (const NetworkException &e) {
        // The language scope has already ended when this block runs, because leaving the try block
        // destroys it first. The text therefore has to be fixed when the exception is made; one
        // looked up on reading could come out in another language. The English case below relies
        // on the same thing.
        EXPECT_EQ(e.message(), QStringLiteral("تعذّر الاتصال بالخادم، تحقّق من الإنترنت"));
    }
    try {
        LanguageScope english("en");
        await(refused.postData(QStringLiteral("/sales")));
        ADD_FAILURE();
    } catch (const NetworkException &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Couldn't reach the server, check your internet"));
    }

    // The drop is not limited to one request, so the GET's second try meets it too and the call
    // fails.
    office.setFault(QStringLiteral("/settings"), BackOfficeFault::dropped());
    EXPECT_THROW(await(api->getData(QStringLiteral("/settings"))), NetworkException);
    // 1500 ms is well past the client's 300 ms for receiving, so the call gives up long before the
    // office answers.
    office.setFault(QStringLiteral("/settings"), BackOfficeFault::delayed(1500));
    EXPECT_THROW(await(api->getData(QStringLiteral("/settings"))), NetworkException) << "receive time-out";
    office.clearFaults();
    // The same client that failed several times above must still work once the faults are gone, so
    // an earlier failure leaves nothing behind that breaks a later call.
    signIn();
    EXPECT_NO_THROW(await(api->getData(QStringLiteral("/settings"))));
}

TEST_F(ApiClientTest, AnAnswerCutShortAfterItsStatusIsANetworkFailureNotAnAnswer)
{
    // The status line and headers arrive, then the body stops: the receive time-out ends it, or the server
    // closes the connection. Neither is a 200 with whatever part of the body came.
    for (const bool closes : {false, true}) {
        SCOPED_TRACE(closes ? "the server closes" : "the body stalls");
        QTcpServer raw;
        ASSERT_TRUE(raw.listen(QHostAddress::LocalHost));
        QObject::connect(&raw, &QTcpServer::newConnection, [&] {
            QTcpSocket *s = raw.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, closes] {
                s->readAll();
                // Declares 64 bytes and sends 8, the text {"data": with nothing after it. The
                // declared length is what lets the client see that the body is not whole when the
                // server closes; when the server stays open, the 300 ms of silence end the call.
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 64\r\n\r\n{\"data\":");
                s->flush();
                if (closes)
                    s->disconnectFromHost();
            });
        });
        ApiClient rawApi(store, QStringLiteral("http://127.0.0.1:%1/api/v1").arg(raw.serverPort()), kTestTimeouts);
        EXPECT_THROW(await(rawApi.getData(QStringLiteral("/settings"))), NetworkException);
    }
}

TEST_F(ApiClientTest, AConnectionDroppedBeforeTheAnswerSendsOnlyAGetOnceMore)
{
    // The server reads the request, then closes without a byte of answer: on a fresh connection and on
    // one kept alive from an earlier answer, which is how a server that has just closed an idle
    // connection looks to the client. A GET goes once more on a new connection; nothing else ever does.
    signIn();
    const QString path = QStringLiteral("/t/once");
    for (const QByteArray method : {"GET", "POST", "PATCH", "DELETE"})
        office.router().add(method, path, [](BackOfficeRequest &r) {
            return BackOfficeReply::data(QString::fromLatin1(r.entry.method));
        });
    const QJsonObject body{{QStringLiteral("sales"), QJsonArray{1, 2}}};
    for (const bool warm : {false, true}) {
        for (const QByteArray method : {"GET", "POST", "PATCH", "DELETE"}) {
            SCOPED_TRACE((method + QByteArray(warm ? " on a kept-alive connection" : " on a fresh one")).constData());
            // A new client for each round, so it starts with no open connection. In the warm
            // rounds the extra call to /settings leaves one open for reuse, and its log entry is
            // cleared before counting.
            ApiClient client(store, office.baseUrl(), kTestTimeouts);
            if (warm)
                await(client.getData(QStringLiteral("/settings")));
            office.clearRequests();
            // Only the first request is dropped. A GET's second try then finds a working office,
            // while the other methods have to fail from the drop alone, since nothing is sent
            // again to reach the good answer.
            office.setFault(method, path, BackOfficeFault::dropped().only(1));
            const QJsonValue answered(QString::fromLatin1(method));
            if (method == "GET") {
                EXPECT_EQ(await(callWith(client, method, path, body)), answered);
                EXPECT_EQ(office.requestCount(method, path), 2);
                continue;
            }
            EXPECT_THROW(await(callWith(client, method, path, body)), NetworkException);
            EXPECT_EQ(office.requestCount(method, path), 1);
            // The office had the whole body before it closed the connection, so it may already
            // have acted on it. That is the reason a POST or PATCH is not repeated by itself: a
            // second copy could be carried out twice.
            if (method == "POST" || method == "PATCH") {
                EXPECT_EQ(office.requests(method, path).first().json().object(), body);
            }
            // The fault is spent: the next call is answered.
            EXPECT_EQ(await(callWith(client, method, path, body)), answered);
            EXPECT_EQ(office.requestCount(method, path), 2);
        }
    }
}

TEST_F(ApiClientTest, AGetWhoseConnectionDropsAgainFailsAfterItsOneResend)
{
    signIn();
    await(api->getData(QStringLiteral("/settings"))); // a kept-alive connection
    // The warming call went to the same path, so it is cleared away here; the count of 2 below is
    // then the request and its one resend.
    office.clearRequests();
    office.setFault("GET", QStringLiteral("/settings"), BackOfficeFault::dropped());
    EXPECT_THROW(await(api->getData(QStringLiteral("/settings"))), NetworkException);
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/settings")), 2);
}

TEST_F(ApiClientTest, AnswersThatDoNotArriveWholeAreNeverAnAnswer)
{
    // Each of these once came back as a 200 with part of the body, which a paged list read as no items and
    // a caller reading any answer but an array as "none" took for an empty list.
    const QByteArray json = QJsonDocument(page(40)).toJson(QJsonDocument::Compact); // one short page
    const QByteArray packed = gzip(json);
    // Sixteen MiB of a single letter pack down to a small answer that unpacks far beyond what Qt
    // accepts for its size, so Qt ends the reply with an error instead of handing the body over.
    const QByteArray bomb = gzip(R"({"data": [")" + QByteArray(16 * 1024 * 1024, 'a') + R"("]})");
    // What is not JSON goes on as a text; a paged list refuses it.
    enum class Outcome { answer, network, text };
    struct Case {
        const char *name;
        QByteArray answer;
        Outcome outcome;
    };
    const QByteArray gzipField = "Content-Encoding: gzip\r\n";
    // The cut gzip declares exactly the half it sends, so as HTTP the answer is complete and only
    // the unpacked body is short. The one closed half-way has no length at all, which makes the
    // close a regular end of the body. In both the client has to find the cut in the JSON itself.
    const std::vector<Case> cases{
        {"gzip whole", head(gzipField + lengthField(packed.size())) + packed, Outcome::answer},
        // Qt reports no error for these three: what it gives is JSON cut short, which only the body tells.
        {"gzip cut in half", head(gzipField + lengthField(packed.size() / 2)) + packed.left(packed.size() / 2),
         Outcome::network},
        {"chunked, closed before its last chunk",
         cutAnswerBytes("HTTP/1.1 200 OK\r\n", BackOfficeReply::raw(200, json), AnswerCut::chunkedBeforeLastChunk),
         Outcome::network},
        {"closed half-way without a length", head("Connection: close\r\n") + json.left(json.size() / 2),
         Outcome::network},
        {"gzip over Qt's decompression limit", head(gzipField + lengthField(bomb.size())) + bomb, Outcome::network},
        // A server may label its plain yes as JSON: whole, it is still a text.
        {"a whole \"OK\" labelled JSON", head(lengthField(2)) + "OK", Outcome::text},
    };
    for (const Case &c : cases) {
        // Closing after each answer is part of the chunked and length-less cases, and it means
        // that every request comes on a new connection. The answer is the same for each request,
        // so a resend would not turn a broken case into a good one.
        RawServer raw([&c](QTcpSocket *s, int) {
            s->write(c.answer);
            s->disconnectFromHost();
        });
        ApiClient rawApi(store, raw.baseUrl(), kTestTimeouts);
        for (const bool paged : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (paged ? ", a paged list" : ", one answer"));
            // Each way out of the call is compared with the expected outcome: returning normally,
            // NetworkException, or FormatError. An answer that should have failed is reported as
            // plainly as a failure that should have been an answer.
            try {
                if (paged) {
                    EXPECT_EQ(await(rawApi.getAll(QStringLiteral("/products"))).size(), 40);
                    EXPECT_EQ(c.outcome, Outcome::answer);
                    continue;
                }
                const QJsonValue answer = await(rawApi.getData(QStringLiteral("/products")));
                // A whole JSON answer here holds an array under data, so a string can only be the
                // raw body handed on as text. This is how the two outcomes are told apart without
                // looking at the case's name.
                EXPECT_EQ(c.outcome, answer.isString() ? Outcome::text : Outcome::answer);
                if (!answer.isString()) {
                    EXPECT_EQ(answer.toArray().size(), 40);
                }
            } catch (const NetworkException &) {
                EXPECT_EQ(c.outcome, Outcome::network);
            } catch (const FormatError &) {
                // Only the paged call may end this way. For a single answer the text is a valid
                // result, so the same bytes must not raise an error there.
                EXPECT_TRUE(paged);
                EXPECT_EQ(c.outcome, Outcome::text);
            }
        }
    }
}

TEST_F(ApiClientTest, AStalledGetGoesOnceMoreOnANewConnectionAndNothingElseDoes)
{
    // The answer begins, then stops. A GET goes once more after the short silence; every other method
    // is sent once and ends at the receive time-out.
    using namespace std::chrono_literals;
    // The short silence, 100 ms, lies below the 500 ms for receiving, so a GET is tried again
    // before the longer limit ends it. The 10 s deadline is far enough away to play no part.
    constexpr ApiTimeouts stalling{2000ms, 2000ms, 500ms, 10s, 100ms};
    const QByteArray json = R"({"data": "whole"})";
    const QJsonObject body{{QStringLiteral("n"), 1}};
    for (const QByteArray method : {"GET", "POST", "PATCH", "DELETE"}) {
        for (const bool stallsAgain : {false, true}) {
            if (method != "GET" && stallsAgain)
                continue; // sent once either way
            SCOPED_TRACE((method + (stallsAgain ? ", the second stalls too" : "")).constData());
            RawServer raw([&](QTcpSocket *s, int n) {
                const bool stall = n == 1 || stallsAgain;
                // The head declares the full length either way, but a stalled answer stops after
                // the 6 characters {"data and the connection stays open. The client can notice
                // this only by the silence.
                s->write(head(lengthField(json.size())) + (stall ? json.left(6) : json));
            });
            ApiClient client(store, raw.baseUrl(), stalling);
            if (method == "GET" && !stallsAgain) {
                EXPECT_EQ(await(client.getData(QStringLiteral("/settings"))), QJsonValue(QStringLiteral("whole")));
            } else {
                EXPECT_THROW(await(callWith(client, method, QStringLiteral("/settings"), body)), NetworkException);
            }
            const int sends = method == "GET" ? 2 : 1;
            EXPECT_EQ(raw.requests, sends);
            // As many connections as requests shows that the second try did not go out on the
            // connection that had stalled, where it would have waited behind the unfinished
            // answer.
            EXPECT_EQ(raw.connections, sends);
        }
    }
}

TEST_F(ApiClientTest, ARequestEndsAtItsDeadlineHoweverSteadilyItsAnswerTrickles)
{
    // One byte every 20 ms never reaches the receive time-out; the deadline ends it all the same, and
    // a GET is not sent again for it.
    using namespace std::chrono_literals;
    // These are 43 bytes; at one every 20 ms they take about 860 ms, more than twice the deadline
    // of 400 ms used below, while each gap stays far under the 300 ms for receiving.
    const QByteArray json = R"({"data": "forty-five bytes, one at a time"})";
    RawServer raw([&json](QTcpSocket *s, int) {
        s->write(head(lengthField(json.size())));
        // The timer is a child of the socket and goes with it, so no tick writes to a connection
        // that has been removed. Its counter lives in the lambda, which is why that is mutable.
        auto *tick = new QTimer(s);
        QObject::connect(tick, &QTimer::timeout, s, [s, json, sent = 0]() mutable {
            if (sent < json.size())
                s->write(json.mid(sent++, 1));
        });
        tick->start(20);
    });
    ApiClient client(store, raw.baseUrl(), ApiTimeouts{2000ms, 2000ms, 300ms, 400ms});
    EXPECT_THROW(await(client.getData(QStringLiteral("/settings"))), NetworkException);
    EXPECT_EQ(raw.requests, 1);
}

TEST_F(ApiClientTest, AnAnswerOverItsLimitIsRefusedBeforeTheRestIsRead)
{
    // Two separate limits, 1 MiB for JSON and 256 KiB for pictures. The pictures below are either
    // exactly at their limit, which is still accepted, or as large as the JSON limit, four times
    // too big, so applying the wrong limit to a picture would show.
    constexpr ApiLimits limits{1024 * 1024, 256 * 1024};
    // 64 MiB is 64 times the JSON limit. Reading on after the limit would raise the memory peak so
    // far that it could not be mistaken for ordinary use.
    constexpr qint64 huge = 64LL * 1024 * 1024;
    struct Case {
        const char *name;
        bool declared; // a Content-Length, else the body ends when the server closes
        bool picture;
        qint64 size;
        bool refused;
    };
    const std::vector<Case> cases{
        {"JSON, declared", true, false, huge, true},
        {"JSON, not declared", false, false, huge, true},
        {"picture, declared", true, true, limits.json, true},
        {"picture, not declared", false, true, limits.json, true},
        {"picture at its limit", true, true, limits.picture, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qint64 sent = 0;
        RawServer raw([&c, &sent](QTcpSocket *s, int) {
            stream(s, head(c.declared ? lengthField(c.size) : "Connection: close\r\n"), c.size, !c.declared, sent);
        });
        ApiClient client(store, raw.baseUrl(), kTestTimeouts, kImageRedirectTimeouts, limits);
        // Made after the server and the client, right before the request, so that setting them up
        // does not count as memory used by the answer.
        const PeakMemory peak;
        ASSERT_TRUE(peak.available) << "the resident high-water mark cannot be set back here";
        if (!c.refused) {
            EXPECT_EQ(await(client.getBytes(QStringLiteral("/products/p/image"))).size(), c.size);
            continue;
        }
        // The two kinds of call report the same refusal differently: getBytes raises
        // TransportError, getData raises NetworkException. Callers that catch one of them depend
        // on this.
        if (c.picture) {
            EXPECT_THROW(await(client.getBytes(QStringLiteral("/products/p/image"))), TransportError);
        } else {
            EXPECT_THROW(await(client.getData(QStringLiteral("/products"))), NetworkException);
        }
        // What the other side manages to write meanwhile depends on the machine; what the client holds may not.
        if (c.size == huge) {
            // A quarter of the body, 16 MiB, leaves room for the sending side's buffers, which are
            // in the same process, and for ordinary allocation, yet is far less than holding the
            // answer would take.
            EXPECT_LT(peak.riseBytes(), huge / 4) << "much of the rest was read into memory";
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Redirects

class ApiRedirectTest : public ApiClientTest
{
protected:
    TestBackOffice elsewhere{TestBackOffice::Seed::Empty}; // another origin: same host, another port
    void SetUp() override
    {
        ApiClientTest::SetUp();
        ASSERT_TRUE(elsewhere.start());
        ASSERT_NE(elsewhere.port(), office.port());
        // The second office answers without a session and has the same target path as the first. A
        // redirect followed there by mistake would thus get a good answer and be logged, so the
        // test would fail clearly and not pass because of some other refusal.
        elsewhere.setAuthRequired(false);
        for (const QByteArray method : {"GET", "POST", "PATCH", "DELETE"})
            for (TestBackOffice *server : {&office, &elsewhere})
                server->router().add(
                    method, QStringLiteral("/t/target"),
                    [](BackOfficeRequest &r) {
                        // Sends the received body back as text, so a test can see whether a
                        // redirect carried it along.
                        return BackOfficeReply::data(
                            QJsonObject{{QStringLiteral("got"), QString::fromUtf8(r.entry.body)}});
                    },
                    Access::Public);
    }
};

TEST_F(ApiRedirectTest, ARedirectToAnotherOriginCarriesNothingThere)
{
    signIn();
    const QJsonObject body{{QStringLiteral("phone"), QStringLiteral("0500000000")}};
    struct Case {
        QByteArray method;
        int status;
        QString target;
    };
    const QString elsewhereUrl = elsewhere.baseUrl() + QStringLiteral("/t/target");
    // An origin is scheme, host and port together. This target has the office's own port and
    // machine but another host name, and the next one differs only in the scheme, so comparing
    // just one or two of the parts would let one of them through.
    const QString otherHost = QStringLiteral("http://localhost:%1/api/v1/t/target").arg(office.port());
    const QString otherScheme = QStringLiteral("https://127.0.0.1:%1/api/v1/t/target").arg(office.port());
    const std::vector<Case> cases{
        {"POST", 307, elsewhereUrl},  {"POST", 302, elsewhereUrl},   {"GET", 302, elsewhereUrl},
        {"PATCH", 308, elsewhereUrl}, {"DELETE", 301, elsewhereUrl}, {"POST", 307, otherHost},
        {"GET", 307, otherScheme},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.method + ' ' + QByteArray::number(c.status) + " to " + c.target.toUtf8()).constData());
        elsewhere.clearRequests();
        office.clearRequests();
        office.setFault(c.method, QStringLiteral("/t/from"), BackOfficeFault::redirectedTo(c.target, c.status));
        // The method and status vary because they decide what a redirect would otherwise take
        // along: 307 and 308 keep the method and body. In each case the call must end as a failure
        // before a second request goes out.
        EXPECT_THROW(await(callWith(*api, c.method, QStringLiteral("/t/from"), body)), NetworkException);
        EXPECT_TRUE(elsewhere.requests().isEmpty()) << "received " << elsewhere.requests().size() << " request(s)";
        // localhost is the same machine: the office itself must not see the redirected request either.
        EXPECT_EQ(office.requests().size(), 1);
    }
}

TEST_F(ApiRedirectTest, SameOriginRedirectsAreFollowedWithTheBearerAndTheBody)
{
    const TestBackOffice::Tokens t = signIn();
    const QJsonObject body{{QStringLiteral("n"), 1}};
    const QString target = office.baseUrl() + QStringLiteral("/t/target");
    // 307 asks for the same method and body at the new place. The target's echo, parsed back into
    // an object, proves that the body arrived a second time and not only the method.
    office.setFault("POST", QStringLiteral("/t/from"), BackOfficeFault::redirectedTo(target, 307));
    const QJsonValue answer = await(api->postData(QStringLiteral("/t/from"), body));
    EXPECT_EQ(QJsonDocument::fromJson(answer.toObject().value(QStringLiteral("got")).toString().toUtf8()).object(),
              body);
    // A Location without scheme and host is resolved against the request's own URL, so it stays on
    // the same origin and is followed with the bearer.
    office.setFault("GET", QStringLiteral("/t/from"),
                    BackOfficeFault::redirectedTo(QStringLiteral("/api/v1/t/target")));
    EXPECT_TRUE(await(api->getData(QStringLiteral("/t/from"))).isObject());
    const QList<LoggedRequest> reached = office.requests({}, QStringLiteral("/t/target"));
    ASSERT_EQ(reached.size(), 2);
    for (const LoggedRequest &r : reached)
        EXPECT_EQ(r.header("Authorization"), "Bearer " + t.accessToken.toUtf8());
    EXPECT_EQ(reached[0].method, QByteArray("POST"));
    EXPECT_EQ(reached[1].method, QByteArray("GET"));
}

TEST_F(ApiRedirectTest, TheRefreshTokenNeverFollowsARedirectElsewhere)
{
    const TestBackOffice::Tokens old = signIn();
    office.expireAccessTokens();
    office.setFault(QStringLiteral("/auth/refresh"),
                    BackOfficeFault::redirectedTo(elsewhere.baseUrl() + QStringLiteral("/auth/refresh"), 307));
    // The refresh is redirected with 307, which would carry the refresh token in its body to the
    // other server. The client refuses to follow it, the renewal counts as having failed for now,
    // and the caller gets the 401 that started it.
    EXPECT_EQ(apiError(api->getData(QStringLiteral("/settings"))).statusCode(), 401);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    EXPECT_EQ(store.refreshToken(), old.refreshToken) << "a refused redirect is a transient refresh";
    EXPECT_EQ(unauthorizedCalls, 0);
}

// ---------------------------------------------------------------------------------------------------
// Renewal on 401

TEST_F(ApiClientTest, ThreeConcurrent401sShareOneRefreshAndRetryWithTheNewToken)
{
    const TestBackOffice::Tokens old = signIn();
    office.expireAccessTokens();
    // A QCoro task begins to run when it is called, so all three requests are on their way before
    // the first is awaited. That is what makes their 401s overlap and puts the sharing of one
    // refresh to the test.
    QCoro::Task<QJsonValue> a = api->getData(QStringLiteral("/settings"));
    QCoro::Task<QJsonValue> b = api->getData(QStringLiteral("/modules"));
    QCoro::Task<QJsonValue> c = api->getData(QStringLiteral("/warehouses"));
    EXPECT_TRUE(await(std::move(a)).isObject());
    EXPECT_TRUE(await(std::move(b)).isObject());
    EXPECT_TRUE(await(std::move(c)).isArray());

    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/auth/refresh")), 1);
    const LoggedRequest refresh = office.requests("POST", QStringLiteral("/auth/refresh")).first();
    EXPECT_EQ(refresh.json().object(), (QJsonObject{{QStringLiteral("refreshToken"), old.refreshToken}}));
    // The refresh proves itself by the token in its body. The expired access token is not sent
    // along with it.
    EXPECT_FALSE(refresh.hasHeader("Authorization"));
    ASSERT_NE(store.accessToken(), old.accessToken);
    // Each path appears twice: the first request with the old bearer, its retry with the one the
    // shared refresh brought. This shows that the requests which only waited also pick up the new
    // token from the store.
    for (const QString &path :
         {QStringLiteral("/settings"), QStringLiteral("/modules"), QStringLiteral("/warehouses")}) {
        const QList<LoggedRequest> sent = office.requests("GET", path);
        ASSERT_EQ(sent.size(), 2) << path.toStdString();
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + old.accessToken.toUtf8());
        EXPECT_EQ(sent[1].header("Authorization"), "Bearer " + store.accessToken()->toUtf8());
    }
    EXPECT_EQ(unauthorizedCalls, 0);
    // A later 401 starts a new refresh.
    office.expireAccessTokens();
    await(api->getData(QStringLiteral("/settings")));
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/auth/refresh")), 2);
}

TEST_F(ApiClientTest, RefusedRefreshClearsAndSignsOutEveryWaitingRequest)
{
    signIn();
    // Stores the session in the secure storage as well, so that finding it empty after the refused
    // refresh shows a real removal and not a place that had never been filled.
    ASSERT_TRUE(await(store.save(*store.accessToken(), *store.refreshToken(), QJsonObject{})));
    office.expireAccessTokens();
    office.setFault(QStringLiteral("/auth/refresh"), BackOfficeFault::withStatus(403, R"({"message": "no"})"));
    QCoro::Task<QJsonValue> a = api->getData(QStringLiteral("/settings"));
    QCoro::Task<QJsonValue> b = api->getData(QStringLiteral("/modules"));
    QCoro::Task<QJsonValue> c = api->getData(QStringLiteral("/warehouses"));
    for (QCoro::Task<QJsonValue> *t : {&a, &b, &c}) {
        const ApiException e = apiError(std::move(*t));
        EXPECT_EQ(e.statusCode(), 401);
        EXPECT_EQ(e.message(), QStringLiteral("Token expired")) << "the first 401's message";
    }
    // One refresh is shared, but each of the three waiting requests reports the sign-out for
    // itself, so the callback has to cope with being called several times for a single refusal.
    EXPECT_EQ(unauthorizedCalls, 3);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/auth/refresh")), 1);
    EXPECT_FALSE(store.accessToken().has_value());
    EXPECT_TRUE(secure.entries.isEmpty());
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/settings")), 1) << "no retry";
}

TEST_F(ApiClientTest, A401AfterTheSignInChangedIsNeverRenewedOrSentUnderTheNextCashier)
{
    // Cashier A signs out (the service revokes A's tokens) and B signs in on the same till while one of A's
    // requests, or its refresh, is still out.
    struct Case {
        const char *name;
        QString switchAt; // the request whose arrival at the service the switch follows
        bool refreshRefused;
    };
    const std::vector<Case> cases = {
        {"while the request is out", QStringLiteral("/settings"), false},
        {"while its refresh is out", QStringLiteral("/auth/refresh"), false},
        {"while its refresh is out, and refused", QStringLiteral("/auth/refresh"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Faults and log entries of the previous case would otherwise decide this one. The sign-in
        // after it also puts A back in the store, which still holds B from the round before.
        office.clearFaults();
        office.clearRequests();
        const TestBackOffice::Tokens a = signIn();
        if (c.switchAt == QLatin1String("/auth/refresh"))
            office.expireAccessTokens(); // A's request meets a 401 at once and renews
        else
            office.setFault(QStringLiteral("/settings"), BackOfficeFault::slow(50)); // reads the bearer late
        if (c.refreshRefused)
            office.revokeRefreshTokens();
        // Empty until the switch has happened, so the handler acts on the first matching request
        // only. Without that check a later request to the same path would sign B in again with
        // other tokens than those compared below.
        std::optional<TestBackOffice::Tokens> b;
        // Ends the connection with this round. The handler refers to variables of the loop body,
        // which would be gone if it ran during the next case.
        QObject guard;
        QObject::connect(&office, &TestBackOffice::requestReceived, &guard, [&](const LoggedRequest &r) {
            if (b || r.path != c.switchAt)
                return;
            if (r.path == QLatin1String("/settings"))
                office.revokeTokensOf(a.accessToken); // a refresh already at the service still renews A's
            // B is signed in while the office is still holding A's request, so by the time its
            // answer reaches the client the store has changed hands. Trusting the store at that
            // moment would send A's request, or save A's renewed tokens, under B.
            b = office.issueTokens(QStringLiteral("user-manager"));
            store.setSession(b->accessToken, b->refreshToken, std::nullopt);
        });
        EXPECT_THROW(await(api->getData(QStringLiteral("/settings"))), SignInEnded);
        ASSERT_TRUE(b);
        EXPECT_EQ(store.accessToken(), b->accessToken) << "B's sign-in is left as it was";
        EXPECT_EQ(store.refreshToken(), b->refreshToken);
        // The end of A's session must not sign B out, so the callback stays silent even when A's
        // refresh was refused. The caller learns of it from SignInEnded.
        EXPECT_EQ(unauthorizedCalls, 0);
        const QList<LoggedRequest> sent = office.requests("GET", QStringLiteral("/settings"));
        ASSERT_EQ(sent.size(), 1) << "never sent again";
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + a.accessToken.toUtf8());
        // There may be no refresh at all, as when the switch comes before the 401. If there is
        // one, it must carry A's token; B's being used for A's request would end or replace B's
        // session.
        for (const LoggedRequest &r : office.requests("POST", QStringLiteral("/auth/refresh")))
            EXPECT_EQ(r.json().object().value(QStringLiteral("refreshToken")).toString(), a.refreshToken);
    }
}

TEST_F(ApiClientTest, TransientRefreshKeepsTheTokens)
{
    const TestBackOffice::Tokens old = signIn();
    office.expireAccessTokens();
    // None of these is a clear refusal: a server error, no answer, an access token that is a
    // number, and a text where the tokens should be. The session stays as it was, so the user is
    // not signed out for a passing fault, and the next call may try to renew again.
    for (const BackOfficeFault &fault :
         {BackOfficeFault::withStatus(500), BackOfficeFault::dropped(),
          BackOfficeFault::withStatus(200, R"({"data": {"accessToken": 1, "refreshToken": "r"}})"),
          BackOfficeFault::withStatus(200, R"({"data": "tokens"})")}) {
        office.setFault(QStringLiteral("/auth/refresh"), fault);
        const ApiException e = apiError(api->getData(QStringLiteral("/settings")));
        EXPECT_EQ(e.statusCode(), 401);
        EXPECT_EQ(store.accessToken(), old.accessToken);
        EXPECT_EQ(store.refreshToken(), old.refreshToken);
    }
    EXPECT_EQ(unauthorizedCalls, 0);
    // Four faults, four refreshes. The refresh is a POST, so the dropped one falls under the rule
    // that only a GET is sent again.
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/auth/refresh")), 4) << "the dropped refresh is not re-sent";
}

TEST_F(ApiClientTest, ARetrysOwn401IsFinal)
{
    signIn();
    // From here on the office treats access tokens as expired, the freshly renewed one included,
    // so the retry meets a 401 of its own.
    office.setAccessTokensExpired(true);
    const ApiException e = apiError(api->getData(QStringLiteral("/settings")));
    EXPECT_EQ(e.statusCode(), 401);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/auth/refresh")), 1);
    // The first request and one retry. A second 401 goes to the caller instead of starting another
    // renewal, or the two would follow each other without end. As the refresh itself succeeded,
    // the session is kept.
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/settings")), 2);
    EXPECT_EQ(unauthorizedCalls, 0);
    EXPECT_TRUE(store.accessToken().has_value());
}

TEST_F(ApiClientTest, ARetryWithoutAnswerIsNetworkException)
{
    signIn();
    route(QStringLiteral("/t/always401"), 401, R"({"message": "nope"})");
    // The fault is set when the refresh arrives, between the first answer and the retry. Set at
    // the start it would drop the first request, and there would be no 401 to renew on.
    QObject::connect(&office, &TestBackOffice::requestReceived, &office, [this](const LoggedRequest &r) {
        if (r.path == QLatin1String("/auth/refresh"))
            office.setFault(QStringLiteral("/t/always401"), BackOfficeFault::dropped());
    });
    EXPECT_THROW(await(api->getData(QStringLiteral("/t/always401"))), NetworkException);
    // The first answer, the retry, and that GET once more on a new connection after its drop.
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/t/always401")), 3);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/auth/refresh")), 1);
}

TEST_F(ApiClientTest, NoRefreshTokenSignsOutWithoutARequest)
{
    const TestBackOffice::Tokens t = signIn();
    store.setSession(t.accessToken, QString(), std::nullopt);
    office.expireAccessTokens();
    EXPECT_EQ(apiError(api->getData(QStringLiteral("/settings"))).statusCode(), 401);
    // With nothing to renew with, the 401 signs the user out at once and the office sees no
    // refresh.
    EXPECT_EQ(unauthorizedCalls, 1);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/auth/refresh")), 0);
}

TEST_F(ApiClientTest, RenewalIsAContainmentTestOnTheAuthPaths)
{
    signIn();
    // A 401 is not renewed when the path holds one of the sign-in paths anywhere, even in the
    // middle or as the start of a longer word: /reports/auth/refreshes contains /auth/refresh.
    // /authors contains none of them and is renewed as usual.
    for (const char *p : {"/authors", "/x/auth/logout-log", "/auth/login/extra", "/reports/auth/refreshes"})
        route(QString::fromLatin1(p), 401, R"({"message": "401"})");
    struct Case {
        const char *path;
        bool renews;
    };
    for (const Case c : {Case{"/authors", true}, Case{"/x/auth/logout-log", false}, Case{"/auth/login/extra", false},
                         Case{"/reports/auth/refreshes", false}}) {
        // Counted as a difference, since the log runs on through all cases and /authors has
        // already caused one refresh.
        const int before = office.requestCount("POST", QStringLiteral("/auth/refresh"));
        EXPECT_EQ(apiError(api->getData(QString::fromLatin1(c.path))).statusCode(), 401) << c.path;
        EXPECT_EQ(office.requestCount("POST", QStringLiteral("/auth/refresh")) - before, c.renews ? 1 : 0) << c.path;
    }

    // A wrong password is the service's 401 message, nothing else.
    const ApiException wrong =
        apiError(api->postData(QStringLiteral("/auth/login"),
                               QJsonObject{{QStringLiteral("identifier"), QStringLiteral("cashier@tamrik.test")},
                                           {QStringLiteral("password"), QStringLiteral("wrong")}}));
    EXPECT_EQ(wrong.statusCode(), 401);
    EXPECT_EQ(wrong.message(), QStringLiteral("Invalid credentials"));
    // Still the single refresh from /authors. A rejected password must not start a renewal or a
    // sign-out, although the store holds a session at this point.
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/auth/refresh")), 1);
    EXPECT_EQ(unauthorizedCalls, 0);
}

// ---------------------------------------------------------------------------------------------------
// Paged lists

QJsonArray numbers(int from, int count)
{
    // numbers(5000, 3) gives 5000, 5001, 5002. As each item differs from the others, comparing
    // whole arrays finds pages that are missing, repeated or out of order.
    QJsonArray a;
    for (int i = 0; i < count; ++i)
        a.append(from + i);
    return a;
}

TEST_F(ApiClientTest, GetAllFollowsTotalPagesOrFullPages)
{
    struct Case {
        const char *name;
        int items;
        bool meta;
        int expectedRequests;
    };
    // With meta the total decides: 250 items at 100 a page make 3 pages. Without it a short page
    // ends the list, so 240 items come as 100, 100 and 40. Exactly 200 need a third request,
    // because the second page is full and only the empty one after it shows the end. An empty list
    // with meta takes the one request that reveals it.
    for (const Case c :
         {Case{"meta, 3 pages", 250, true, 3}, Case{"meta, empty", 0, true, 1}, Case{"no meta, 240", 240, false, 3},
          Case{"no meta, exactly 200", 200, false, 3}, Case{"no meta, short first", 7, false, 1}}) {
        office.clearRequests();
        office.setPagingMeta(c.meta);
        const QJsonArray all = numbers(0, c.items);
        servePaged(all);
        EXPECT_EQ(await(api->getAll(QStringLiteral("/t/paged"))), all) << c.name;
        EXPECT_EQ(office.requestCount("GET", QStringLiteral("/t/paged")), c.expectedRequests) << c.name;
    }
}

TEST_F(ApiClientTest, GetAllPutsPageAndLimitOverTheCallersQuery)
{
    route(QStringLiteral("/t/one"), 200, R"({"data": [1], "meta": {"totalPages": 0}})");
    await(api->getAll(QStringLiteral("/t/one"), {{QStringLiteral("page"), QStringLiteral("9")},
                                                 {QStringLiteral("limit"), QStringLiteral("5")},
                                                 {QStringLiteral("warehouseId"), QStringLiteral("w 1")}}));
    const LoggedRequest r = office.requests().last();
    EXPECT_EQ(r.queryValue(QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(r.queryValue(QStringLiteral("limit")), QStringLiteral("100"));
    EXPECT_EQ(r.queryValue(QStringLiteral("warehouseId")), QStringLiteral("w 1"));
    // Three parameters, so the caller's page 9 and limit 5 were replaced. Had page and limit been
    // added beside them, there would be five, and which one counts would be up to the server.
    EXPECT_EQ(r.query.size(), 3);
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/t/one")), 1) << "totalPages 0 reads page 1 only";
}

TEST_F(ApiClientTest, GetAllStopsOnBadItemsAndAfter200Pages)
{
    office.router().get(
        QStringLiteral("/t/second-bad"),
        [](BackOfficeRequest &r) {
            // A full first page without meta makes the client ask for a second. That one has an
            // object under data, which ends the list: the 100 items already read are kept and no
            // error is raised.
            const bool first = r.query(QStringLiteral("page")) == QStringLiteral("1");
            return first ? BackOfficeReply::json(QJsonObject{{QStringLiteral("data"), numbers(0, 100)}})
                         : BackOfficeReply::raw(200, R"({"data": {}})");
        },
        Access::Public);
    EXPECT_EQ(await(api->getAll(QStringLiteral("/t/second-bad"))).size(), 100);

    office.router().get(
        QStringLiteral("/t/endless"),
        [](BackOfficeRequest &) {
            return BackOfficeReply::json(QJsonObject{{QStringLiteral("data"), numbers(0, 100)}});
        },
        Access::Public);
    // 200 pages of 100 items. The cap is what ends a list whose server goes on sending full pages
    // and never tells a total.
    EXPECT_EQ(await(api->getAll(QStringLiteral("/t/endless"))).size(), 20000);
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/t/endless")), 200);

    // A page total given as a text is refused although the items themselves could be read.
    // Ignoring it would pass a short first page off as the complete list.
    route(QStringLiteral("/t/text-pages"), 200, R"({"data": [1], "meta": {"totalPages": "3"}})");
    EXPECT_THROW(await(api->getAll(QStringLiteral("/t/text-pages"))), FormatError);
    route(QStringLiteral("/t/failing"), 500, R"({"message": "boom"})");
    EXPECT_THROW(await(api->getAll(QStringLiteral("/t/failing"))), ApiException);
    route(QStringLiteral("/t/object"), 200, R"({"data": {"a": 1}})");
    EXPECT_TRUE(await(api->getAll(QStringLiteral("/t/object"))).isEmpty());
}

TEST_F(ApiClientTest, PagesAfterTheFirstAreAskedForAheadAFewAtATimeAndReadInOrder)
{
    // 1950 items make 19 full pages and one of 50, so 20 requests in all; the uneven end shows
    // that the last page is not filled up or lost.
    const QJsonArray all = numbers(0, 1950);
    servePaged(all);
    // The first two answers are held back: what the client asks for meanwhile shows how far it reads ahead.
    constexpr int kHeldMs = 500;
    office.setFault(QStringLiteral("/t/paged"), BackOfficeFault::delayed(kHeldMs).only(2));
    // This client waits up to 2000 ms for an answer, four times as long as one is held back. With
    // the usual 300 ms the delays themselves would end the request.
    ApiClient patient(
        store, office.baseUrl(),
        {std::chrono::milliseconds(2000), std::chrono::milliseconds(2000), std::chrono::milliseconds(4 * kHeldMs)});
    QJsonArray read;
    QList<std::pair<qsizetype, std::optional<qsizetype>>> progress;
    QMap<int, qsizetype> readWhenAsked; // page -> items handed over when its request arrived
    QObject::connect(&office, &TestBackOffice::requestReceived, [&](const LoggedRequest &r) {
        // Notes how much had been handed over when each page's request arrived. A page first asked
        // for while page 2 is held back shows 100; one that waited for page 2 shows more.
        readWhenAsked.insert(r.queryValue(QStringLiteral("page")).value_or(QString()).toInt(), read.size());
    });
    ApiClient::PageReader onPage = [&read](const QJsonArray &items) {
        for (const QJsonValue &v : items)
            read.append(v);
    };
    PageProgress onProgress = [&progress](qsizetype n, std::optional<qsizetype> total) { progress.append({n, total}); };
    await(patient.forEachPage(QStringLiteral("/t/paged"), {}, onPage, onProgress));

    EXPECT_EQ(read, all) << "pages are handed over in order, whatever order their answers came in";
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/t/paged")), 20);
    // Page 1 goes alone, since only its answer tells how many pages there are. After that up to
    // kPagesInFlight pages are out, starting with page 2, so these are all asked for while just
    // the first 100 items have been read.
    for (int page = 2; page <= 1 + kPagesInFlight; ++page)
        EXPECT_EQ(readWhenAsked.value(page), 100) << "page " << page << " is asked for while page 2 is held back";
    EXPECT_GT(readWhenAsked.value(2 + kPagesInFlight), 100) << "the one after them waits for page 2 to be read";
    ASSERT_EQ(progress.size(), 20);
    // Each report gives the items read so far and the total from the answers: 100 of 1950 after
    // the first page, 1950 of 1950 after the last.
    EXPECT_EQ(progress.first(), std::pair(qsizetype(100), std::optional<qsizetype>(1950)));
    EXPECT_EQ(progress.last(), std::pair(qsizetype(1950), std::optional<qsizetype>(1950)));
}

TEST_F(ApiClientTest, ASerialBackOfficeGivesEveryPageOfTwoListsReadAtOnce)
{
    // One request served at a time: six out at once are all answered within six paces of being sent,
    // and the silence and deadline allow ten and eleven. A request that had to wait for a connection
    // before it went out would have met its limits there.
    constexpr std::chrono::milliseconds kPace(40);
    office.setSerial(kPace);
    const QJsonArray products = numbers(0, 2000);
    // The customers start at 5000 and the products end at 1999, so a page put into the wrong list
    // could not go unnoticed.
    const QJsonArray customers = numbers(5000, 1000);
    for (const auto &[path, all] :
         {std::pair{QStringLiteral("/t/products"), products}, std::pair{QStringLiteral("/t/customers"), customers}})
        office.router().get(
            path, [all](BackOfficeRequest &r) { return r.office.paged(r, all); }, Access::Public);
    ApiClient serial(store, office.baseUrl(),
                     {std::chrono::milliseconds(2000), std::chrono::milliseconds(2000), 10 * kPace, 11 * kPace});
    // Both lists run through the same client and share its connections. Together they are 30
    // pages, about 1200 ms at this pace, far beyond the 440 ms deadline, so the limits must be
    // counted for each request from when it goes out and not for the list as a whole.
    QCoro::Task<QJsonArray> productsRead = serial.getAll(QStringLiteral("/t/products"));
    QCoro::Task<QJsonArray> customersRead = serial.getAll(QStringLiteral("/t/customers"));
    EXPECT_EQ(await(std::move(productsRead)), products);
    EXPECT_EQ(await(std::move(customersRead)), customers);
}

TEST_F(ApiClientTest, ASerialBackOfficeSlowerThanASixthOfTheSilenceGivesTheWholeListInOrder)
{
    // Six pages go out at once and the office serves them one at a time: in the order they came, the sixth
    // is answered six paces after it went out; taken at random or newest first, a page may wait many more.
    // Each answer shows the office is getting to the other pages of the list. The 8 s pace leaves 2 of the
    // program's seconds before the silence: 40 ms at 20 ms a second, which a sanitized answer on two busy
    // cores overran, 100 ms at this scale.
    using namespace std::chrono_literals;
    // One second of the program lasts 50 ms here, for the paces and the client's limits alike: a
    // pace of 3.5 s becomes 175 ms and one of 8 s becomes 400 ms. Scaling only one side would
    // change what is being tested.
    constexpr auto kSecond = 50ms;
    using Connections = TestBackOffice::Connections;
    using Picking = TestBackOffice::Picking;
    struct Case {
        const char *name;
        QList<std::chrono::milliseconds> paces; // in the program's seconds, each page the next
        Connections connections;
        Picking picking = Picking::oldest;
    };
    const std::vector<Case> cases{
        {"3.5 s a page, closed after each answer", {3500ms}, Connections::closedAfterEachAnswer},
        {"3.5 s a page, kept alive", {3500ms}, Connections::keptAlive},
        {"8 s a page, closed after each answer", {8000ms}, Connections::closedAfterEachAnswer},
        {"8 s a page, kept alive", {8000ms}, Connections::keptAlive},
        {"1 s, 6 s, 1 s, ...", {1000ms, 6000ms, 1000ms}, Connections::closedAfterEachAnswer},
        {"at random, 2 s a page, kept alive", {2000ms}, Connections::keptAlive, Picking::atRandom},
        {"at random, 3.5 s a page, closed after each answer",
         {3500ms},
         Connections::closedAfterEachAnswer,
         Picking::atRandom},
        {"at random, 8 s a page, kept alive", {8000ms}, Connections::keptAlive, Picking::atRandom},
        {"newest first, 2 s a page, closed after each answer",
         {2000ms},
         Connections::closedAfterEachAnswer,
         Picking::newest},
        {"newest first, 3.5 s a page, kept alive", {3500ms}, Connections::keptAlive, Picking::newest},
        {"newest first, 8 s a page, closed after each answer",
         {8000ms},
         Connections::closedAfterEachAnswer,
         Picking::newest},
    };
    const QJsonArray all = numbers(0, 2000);
    servePaged(all);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::chrono::milliseconds> paces;
        for (const std::chrono::milliseconds pace : c.paces)
            paces.append(scaledTime(kSecond, pace));
        office.setSerial(paces, c.connections, {c.picking});
        ApiClient serial(store, office.baseUrl(), scaledLimits(kSecond));
        // Caught here so that one failing case is reported under its name and the others still
        // run.
        try {
            EXPECT_EQ(await(serial.getAll(QStringLiteral("/t/paged"))), all);
        } catch (const NetworkException &) {
            ADD_FAILURE() << "the list failed";
        }
    }
}

TEST_F(ApiClientTest, AListWhosePagesAskedAheadNeverAnswerFailsWithinOneSilence)
{
    // The first page tells of twenty, and nothing is answered after it. The pages out at once all wait
    // one silence; those still waiting for a connection are never sent.
    RawServer raw([](QTcpSocket *s, int request) {
        // Later requests are read and left unanswered with their connections open, so only the
        // client's own limit can end them.
        if (request > 1)
            return;
        QJsonObject first = page(100);
        first.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("totalPages"), 20}});
        const QByteArray body = QJsonDocument(first).toJson(QJsonDocument::Compact);
        s->write(head(lengthField(body.size())) + body);
    });
    constexpr std::chrono::milliseconds kSilence(500);
    ApiClient rawApi(store, raw.baseUrl(),
                     {std::chrono::milliseconds(2000), std::chrono::milliseconds(2000), kSilence});
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(await(rawApi.getAll(QStringLiteral("/products"))), NetworkException);
    // Two silences are 1000 ms, enough slack for one. Waiting for the pages in turn, or trying
    // them again after the silence, would pass this bound.
    EXPECT_LT(clock.elapsed(), 2 * kSilence.count()) << "not one silence per page asked ahead";
    // The first page and all those asked ahead would make 1 + kPagesInFlight requests. Fewer means
    // that some were still waiting for a connection when the list failed and were given up there.
    EXPECT_LT(raw.requests, 1 + kPagesInFlight) << "pages that had not gone out are not sent after the failure";
}

// How long after the clock's start the request failed; -1 when it was answered.
QCoro::Task<qint64> failedAt(QCoro::Task<QJsonValue> request, const QElapsedTimer &clock)
{
    // The task is taken by value and so stays alive while it is awaited; the clock is only
    // referred to and has to outlive this coroutine. Exceptions other than NetworkException pass
    // on to whoever awaits the result.
    try {
        co_await std::move(request);
    } catch (const NetworkException &) {
        co_return clock.elapsed();
    }
    co_return -1;
}

TEST_F(ApiClientTest, ARequestNeverAnsweredWaitsOnlyItsOwnSilenceWhileAListComesIn)
{
    // A sale sent while the pages of a list keep coming from an office that serves one at a time: no answer to
    // another request tells anything of the sale's, so it is given up one silence after it went out.
    using namespace std::chrono_literals;
    constexpr auto kSecond = 30ms;
    const ApiTimeouts limits = scaledLimits(kSecond);
    const QJsonArray all = numbers(0, 2000);
    servePaged(all);
    // Held for twice the client's deadline, so the sale cannot be answered in time under any of
    // its limits, and what the test measures is how soon it is given up.
    office.setFault("POST", QStringLiteral("/t/sales"), BackOfficeFault::delayed(int(limits.total.count()) * 2));
    office.setSerial(scaledTime(kSecond, 8000ms));
    ApiClient serial(store, office.baseUrl(), limits);
    QElapsedTimer clock;
    clock.start();
    // Stays -1 until the sale reaches the office. Its silence is measured from there and not from
    // the call, since the request may first have to wait for a free connection.
    qint64 saleReceived = -1;
    QObject scope;
    QObject::connect(&office, &TestBackOffice::requestReceived, &scope, [&](const LoggedRequest &r) {
        if (r.method == "POST")
            saleReceived = clock.elapsed();
    });
    // The sale is started inside the page reader but awaited only after the list is done, so its
    // task is kept here in the meantime. It notes its own time of failure, which stays correct
    // even though it is read later.
    std::optional<QCoro::Task<qint64>> sale;
    int pagesRead = 0;
    // After the second page: the pages asked ahead are made before the sale, and answered while it waits.
    ApiClient::PageReader onPage = [&](const QJsonArray &) {
        if (++pagesRead == 2)
            sale.emplace(failedAt(serial.postData(QStringLiteral("/t/sales"), QJsonObject{}), clock));
    };
    // The list has to come in whole beside the failing sale; an exception here would fail the
    // test.
    await(serial.forEachPage(QStringLiteral("/t/paged"), {}, onPage));
    ASSERT_TRUE(sale);
    const qint64 failed = await(std::move(*sale));
    ASSERT_GE(failed, 0) << "the sale was answered";
    ASSERT_GE(saleReceived, 0);
    // One and a half silences leave room for slow timers. Had the pages' answers renewed the
    // sale's silence, it would have lasted until its deadline instead.
    EXPECT_LT(failed - saleReceived, (limits.receive * 3 / 2).count())
        << "given up within its own silence, not kept waiting by the pages' answers";
}

TEST_F(ApiClientTest, AStalledPagesSecondTryWaitsAmongTheListsPages)
{
    // The third page's answer stops half-way and the page is asked again; the office, serving one at a time
    // in the order they came, has the pages sent meanwhile before the second try, which hears it at work on
    // them.
    using namespace std::chrono_literals;
    constexpr auto kSecond = 20ms;
    const QJsonArray all = numbers(0, 2000);
    servePaged(all);
    // The fault matches one page by its query and acts once, so the second request for page 3 gets
    // the real answer and the list can be completed.
    office.setFault("GET", QStringLiteral("/t/paged"),
                    BackOfficeFault::stalled().forQuery(QStringLiteral("page"), QStringLiteral("3")).only(1));
    office.setSerial(scaledTime(kSecond, 8000ms));
    ApiClient serial(store, office.baseUrl(), scaledLimits(kSecond));
    try {
        EXPECT_EQ(await(serial.getAll(QStringLiteral("/t/paged"))), all);
    } catch (const NetworkException &) {
        ADD_FAILURE() << "the list failed";
    }
    int thirdAsked = 0;
    // Adds 1 for each request whose page is 3. Two means the stalled one and a single second try;
    // the other pages are left out of the count.
    for (const LoggedRequest &r : office.requests("GET", QStringLiteral("/t/paged")))
        thirdAsked += r.queryValue(QStringLiteral("page")) == QStringLiteral("3");
    EXPECT_EQ(thirdAsked, 2) << "the stalled page went once more";
}

TEST_F(ApiClientTest, AnOfficeServingAtRandomThatStopsAnsweringFailsTheListSoonAfterItsLastAnswer)
{
    // Five answers, then the office hangs on the next request it takes for longer than the test: the pages
    // still out wait one silence after the last answer (a second try would add one more), not their deadline.
    using namespace std::chrono_literals;
    constexpr auto kSecond = 20ms;
    const ApiTimeouts limits = scaledLimits(kSecond);
    const std::chrono::milliseconds pace = scaledTime(kSecond, 3500ms);
    const QJsonArray all = numbers(0, 2000);
    servePaged(all);
    // At this scale 3.5 s are 70 ms, so the first five answers take about 350 ms. The sixth would
    // take ten times the client's deadline, which for this test is the same as no answer at all.
    office.setSerial({pace, pace, pace, pace, pace, 10 * limits.total}, TestBackOffice::Connections::keptAlive,
                     {TestBackOffice::Picking::atRandom});
    ApiClient serial(store, office.baseUrl(), limits);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(await(serial.getAll(QStringLiteral("/t/paged"))), NetworkException);
    // The five answers plus less than two silences. A second try after the silence, or waiting for
    // each page's own deadline, would take longer than that.
    EXPECT_LT(clock.elapsed(), (5 * pace + 2 * limits.receive).count());
}

TEST_F(ApiClientTest, AFailedPageAmongThoseAskedAheadFailsTheWholeList)
{
    const QJsonArray all = numbers(0, 2000);
    office.router().get(
        QStringLiteral("/t/paged"),
        [all](BackOfficeRequest &r) {
            // Page 4 fails each time it is asked for, so the outcome does not depend on the order
            // in which the office takes the requests.
            if (r.query(QStringLiteral("page")) == QStringLiteral("4"))
                return BackOfficeReply::raw(500, R"({"message": "boom"})");
            return r.office.paged(r, all);
        },
        Access::Public);
    using Picking = TestBackOffice::Picking;
    struct Case {
        const char *name;
        std::chrono::milliseconds pace;
        Picking picking;
        bool dropped = false; // the failed page's connection closes without an answer, its second try's too
    };
    const std::chrono::milliseconds serial(20);
    for (const Case &c : {Case{"an office that serves many at once", std::chrono::milliseconds(0), Picking::oldest},
                          Case{"a serial office", serial, Picking::oldest},
                          Case{"a serial office at random", serial, Picking::atRandom},
                          Case{"a serial office that drops it", serial, Picking::oldest, true},
                          Case{"a serial office at random that drops it", serial, Picking::atRandom, true}}) {
        SCOPED_TRACE(c.name);
        // Served one at a time, the pages after the failed one would take their turns before the list ended.
        office.setSerial(c.pace, TestBackOffice::Connections::keptAlive, {c.picking});
        office.clearFaults();
        // The drop takes the place of the 500 for page 4. It is not limited to one request, so the
        // GET's second try is dropped as well and the list ends in NetworkException and not with
        // the message "boom".
        if (c.dropped)
            office.setFault("GET", QStringLiteral("/t/paged"),
                            BackOfficeFault::dropped().forQuery(QStringLiteral("page"), QStringLiteral("4")));
        office.clearRequests();
        int pagesRead = 0;
        ApiClient::PageReader onPage = [&pagesRead](const QJsonArray &) { ++pagesRead; };
        if (c.dropped)
            EXPECT_THROW(await(api->forEachPage(QStringLiteral("/t/paged"), {}, onPage)), NetworkException);
        else
            EXPECT_EQ(apiError(api->forEachPage(QStringLiteral("/t/paged"), {}, onPage)).message(),
                      QStringLiteral("boom"));
        // Pages 1 to 3 come before the failed one and are handed over even when page 4's failure
        // is known earlier. Later pages are held back even if their answers are already in, so a
        // reader does not see a gap.
        EXPECT_EQ(pagesRead, 3) << "nothing after the failed page is handed over";
        // Taken at random, or with the dropped page's second try behind them, all of them may have gone out
        // before the failure was known.
        if (c.pace.count() > 0 && c.picking == Picking::oldest && !c.dropped) {
            EXPECT_LT(office.requestCount("GET", QStringLiteral("/t/paged")), 1 + kPagesInFlight)
                << "the pages asked ahead are not waited for";
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Raw bytes

class ApiBytesTest : public ApiClientTest
{
protected:
    QString imagePath;
    // Finds the first seeded product that has a picture instead of naming one, so the tests do not
    // depend on a particular id. The base SetUp has to run first, since it starts the office and
    // makes the client.
    void SetUp() override
    {
        ApiClientTest::SetUp();
        for (const QJsonValue &v : office.collection(TestBackOffice::kProducts))
            if (v.toObject().value(QStringLiteral("hasImage")).toBool()) {
                imagePath =
                    QStringLiteral("/products/%1/image").arg(v.toObject().value(QStringLiteral("id")).toString());
                break;
            }
        ASSERT_FALSE(imagePath.isEmpty()) << "the demo seed has a product with an image";
        signIn();
    }
};

TEST_F(ApiBytesTest, DirectAndRedirectedImagesWithoutLeakingTheBearer)
{
    const QByteArray direct = await(api->getBytes(imagePath, {{QStringLiteral("v"), QStringLiteral("2026+1")}}));
    // A PNG file begins with the byte 0x89 followed by "PNG", so this shows that the bytes came
    // through as they are, without being read as text or JSON.
    EXPECT_TRUE(direct.startsWith("\x89PNG"));
    EXPECT_EQ(office.requests().last().queryValue(QStringLiteral("v")), QStringLiteral("2026+1"));

    office.setImageRedirects(true);
    office.clearRequests();
    EXPECT_EQ(await(api->getBytes(imagePath)), direct);
    const QList<LoggedRequest> log = office.requests();
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[0].hasHeader("Authorization"));
    EXPECT_TRUE(log[1].fullPath.startsWith(QLatin1String("/files/products/")));
    // Both requests are in this office's log, so the file is on the same origin, and still the
    // bearer is left out of the second. Pictures differ here from the JSON calls, which keep the
    // bearer on a redirect within the origin.
    EXPECT_FALSE(log[1].hasHeader("Authorization"));
}

TEST_F(ApiBytesTest, LocationsAndStatusesThatGiveImageUnavailable)
{
    const QString pngPath = office.requests().isEmpty() ? QString() : QString();
    struct Case {
        int status;
        QByteArray location;
        bool ok;
    };
    route(QStringLiteral("/t/png"), 200, "PNGDATA");
    const std::vector<Case> cases{
        {302, "/api/v1/t/png", true}, // relative Location, resolved against the request
        {301, office.baseUrl().toUtf8() + "/t/png", true},
        {302, "", false},                   // a redirect without a location
        {302, "file:///etc/passwd", false}, // only http and https are followed
        {307, "ftp://127.0.0.1/x", false},
        {404, "", false},
        {500, "", false},
    };
    int i = 0;
    for (const Case &c : cases) {
        const QString path = QStringLiteral("/t/img%1").arg(i++);
        office.router().get(
            path,
            [c](BackOfficeRequest &) {
                // The body has a message, but for pictures it is not used: the error carries the
                // client's own text, unlike the JSON calls, where a text message from the body
                // goes first.
                BackOfficeReply r = BackOfficeReply::raw(c.status, R"({"message": "ignored"})");
                if (!c.location.isEmpty())
                    r.headers.append({"Location", c.location});
                return r;
            },
            Access::Public);
        try {
            LanguageScope none(nullptr);
            const QByteArray bytes = await(api->getBytes(path));
            EXPECT_TRUE(c.ok) << c.status << " " << c.location.constData();
            EXPECT_EQ(bytes, QByteArray("PNGDATA"));
        } catch (const ApiException &e) {
            EXPECT_FALSE(c.ok) << c.status << " " << c.location.constData();
            // The status is that of the answer the client refused. A 302 to a file: address is
            // reported as 302, since that redirect was not followed and there is no later answer
            // to report.
            EXPECT_EQ(e.statusCode(), c.status);
            EXPECT_EQ(e.message(), QStringLiteral("صورة غير متاحة"));
        }
    }
    LanguageScope english("en");
    try {
        // The sixth case above, counted from 0, which answers 404. Asking again under another
        // language shows that the text follows the language in force at the time of the call.
        await(api->getBytes(QStringLiteral("/t/img5")));
        ADD_FAILURE();
    } catch (const ApiException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Image unavailable"));
    }
}

TEST_F(ApiBytesTest, TransportFailuresAreTheClientsOwnError)
{
    office.setFault(imagePath, BackOfficeFault::dropped());
    EXPECT_THROW(await(api->getBytes(imagePath)), TransportError);
    office.clearFaults();
    route(QStringLiteral("/t/to-missing"), 302, "");
    office.router().get(
        QStringLiteral("/t/to-missing"),
        [](BackOfficeRequest &r) {
            return BackOfficeReply::redirect(r.office.origin() + QStringLiteral("/files/none"));
        },
        Access::Public);
    try {
        await(api->getBytes(QStringLiteral("/t/to-missing")));
        ADD_FAILURE();
    } catch (const TransportError &e) {
        // A 404 met after following a redirect is a TransportError with that status. The same 404
        // from the first address would be an ApiException, so a caller can tell a picture the
        // service says is missing from a failed fetch elsewhere.
        EXPECT_EQ(e.status(), 404);
    }
}

TEST_F(ApiBytesTest, ImagesRenewTheTokenToo)
{
    office.expireAccessTokens();
    // The picture comes back although its first request met an expired token, so getBytes goes
    // through renewal and retry just as the JSON calls do.
    EXPECT_TRUE(await(api->getBytes(imagePath)).startsWith("\x89PNG"));
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/auth/refresh")), 1);
}

} // namespace
} // namespace tamrik
