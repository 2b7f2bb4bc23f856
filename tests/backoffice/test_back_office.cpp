/*
 * An HTTP back office for tests that listens on localhost and keeps its data in memory. Each
 * request is logged and announced, checked against the planned faults and run through the router;
 * its answer then goes to a timer or, with serial pacing on, to a queue served one at a time.
 * Route handlers work on the same collections, users and tokens that the record and sign-in
 * methods manage. Routes are registered on construction, but nothing listens until start()
 * succeeds, and stop() ends the connections while keeping data, log and faults.
 */
#include "test_back_office.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tamrik {

// Hands every request to the office; answers are written to the socket by the office itself, so a
// delayed answer needs nothing from the request object after handleRequest returns.
class BackOfficeHttpFrontend : public QAbstractHttpServer
{
public:
    explicit BackOfficeHttpFrontend(TestBackOffice *office) : _office(office) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        _office->handle(request, socket);
        // True tells Qt the request is taken, even though the answer may be written much later.
        // False would send it to missingHandler.
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    // Not owned. The office owns this front end and destroys it in stop(), so the pointer stays
    // valid for the front end's whole life.
    TestBackOffice *_office;
};

namespace {
const QString kBasePath = QStringLiteral("/api/v1");

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        // An unlisted status still makes a well-formed status line, for example "HTTP/1.1 418
        // Status".
        return "Status";
    }
}

// closes: the answer says so and the connection ends once it is written (as does every cut answer).
// stalls: the answer stops half-way through its body, and the connection stays open.
void writeReply(QTcpSocket *socket, const BackOfficeReply &reply, bool closes, AnswerCut cut, bool stalls)
{
    const QByteArray statusLine =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    QByteArray out;
    // A cut answer takes all its bytes from cutAnswerBytes, so the header building and the stall
    // below don't apply to it.
    if (cut != AnswerCut::none) {
        out = cutAnswerBytes(statusLine, reply, cut);
        closes = true;
    } else {
        out = statusLine;
        if (!reply.contentType.isEmpty())
            out += "Content-Type: " + reply.contentType + "\r\n";
        // The full body size is announced even for a stalled answer; that is what keeps the client
        // waiting for the rest.
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += closes ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        for (const auto &h : reply.headers)
            out += h.first + ": " + h.second + "\r\n";
        out += "\r\n";
        out += reply.body;
        if (stalls) {
            // Drops the later half, rounded up: of a 5-byte body 3 bytes are chopped and 2 are
            // sent. The headers always go out whole.
            out.chop(reply.body.size() - reply.body.size() / 2);
            // Closing would show the client an early end of data instead of a stall, so this
            // overrides the caller's wish.
            closes = false;
        }
    }
    // Without it, small answers can wait for the peer's delayed ACK (tens of ms per request).
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->write(out);
    // disconnectFromHost() lets pending bytes go out first, whereas abort() would discard them.
    if (closes)
        socket->disconnectFromHost();
}

// Counts the entries under "sales". A body that isn't a JSON object, or has no such array, counts
// as 0.
int salesBatchSize(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    return doc.isObject() ? int(doc.object().value(QStringLiteral("sales")).toArray().size()) : 0;
}
} // namespace

TestBackOffice::TestBackOffice(Seed seed, QObject *parent) : QObject(parent)
{
    // Routes go into this instance's own router, so a route registered later on one office leaves
    // other offices alone.
    for (const auto &[name, fn] : backOfficeRouteGroups())
        fn(_router);
    if (seed == Seed::Demo)
        seedDemo();
}

TestBackOffice::~TestBackOffice()
{
    // The front end calls back into this object, so it goes first, while the other members are
    // still alive.
    stop();
}

// Port 0 lets the system pick a free port, which is why the port is read back from the socket. A
// running server is stopped first, so a failed start leaves the office stopped.
bool TestBackOffice::start(quint16 port)
{
    stop();
    auto server = std::make_unique<BackOfficeHttpFrontend>(this);
    // Parented to the front end, so the early return below frees both.
    auto *tcp = new QTcpServer(server.get());
    if (!tcp->listen(QHostAddress::LocalHost, port))
        return false;
    server->bind(tcp);
    _port = tcp->serverPort();
    _server = std::move(server);
    return true;
}

void TestBackOffice::stop()
{
    // This also destroys the listening socket and its connections. Answers timed on those
    // connections are dropped with them.
    _server.reset();
    _port = 0;
}

bool TestBackOffice::isRunning() const
{
    return bool(_server);
}

QString TestBackOffice::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

QString TestBackOffice::baseUrl() const
{
    return origin() + kBasePath;
}

void TestBackOffice::handle(const QHttpServerRequest &request, QTcpSocket *socket)
{
    LoggedRequest entry;
    entry.method = methodName(request.method());
    // The encoded form keeps an escaped slash (%2F) inside a segment distinct from a real
    // separator.
    entry.fullPath = request.url().path(QUrl::FullyEncoded);
    // The added slash keeps "/api/v10/sales" from counting as under "/api/v1". "/api/v1/sales"
    // becomes "/sales", and a bare "/api/v1" becomes "/".
    const bool underBase = entry.fullPath == kBasePath || entry.fullPath.startsWith(kBasePath + QLatin1Char('/'));
    entry.path = underBase ? entry.fullPath.mid(kBasePath.size()) : entry.fullPath;
    if (entry.path.isEmpty())
        entry.path = QStringLiteral("/");
    entry.query = request.query().queryItems(QUrl::FullyDecoded);
    entry.headers = request.headers();
    entry.body = request.body();
    // Logged before any fault is looked up, so dropped and failed requests are counted too. A
    // directly connected slot runs inside the emit and can still set a fault for this very
    // request.
    _log.append(entry);
    emit requestReceived(entry);

    const std::optional<BackOfficeFault> fault = takeFault(entry, underBase);
    // Only a status or a drop replaces the answer. A delay, cut or stall still sends what the
    // route returned.
    const bool answerReplaced = fault && (fault->status != 0 || fault->drop);
    const bool routeLate = fault && fault->routeRunsLate && !answerReplaced;
    std::optional<BackOfficeReply> reply;
    // A replaced answer normally skips the route. With routeRuns it runs anyway: the client may
    // see a 500 while the change has been kept, as when an answer is lost after the work was done.
    if ((!answerReplaced || fault->routeRuns) && !routeLate)
        reply = route(entry, underBase); // state changes now even when the answer waits
    if (fault && fault->status != 0 && !fault->location.isEmpty())
        reply = BackOfficeReply::redirect(fault->location, fault->status);
    else if (fault && fault->status != 0)
        reply = BackOfficeReply::raw(fault->status, fault->body);

    // The client may disconnect during the delay; the pointer then turns null instead of dangling.
    QPointer<QTcpSocket> guarded(socket);
    const bool closes = _serialPaces.size() > 0 && _connections == Connections::closedAfterEachAnswer;
    // Everything is captured by value because this runs after handle() has returned. It is mutable
    // because a late route fills in the captured reply.
    auto deliver = [this, guarded, reply, drop = fault && fault->drop, cut = fault ? fault->cut : AnswerCut::none,
                    stalls = fault && fault->stalls, closes, routeLate, entry, underBase]() mutable {
        if (!guarded)
            return;
        // Comes after the socket check, so a late route changes nothing if its client has already
        // gone.
        if (routeLate)
            reply = route(entry, underBase);
        if (drop || !reply) {
            guarded->abort();
            return;
        }
        writeReply(guarded, *reply, closes, cut, stalls);
    };
    answerAfter(fault ? fault->delayMs : 0, socket, std::move(deliver));
}

void TestBackOffice::answerAfter(int delayMs, QTcpSocket *socket, std::function<void()> deliver)
{
    // Without pacing, answers are independent and a short delay can overtake a longer one. The
    // socket is the timer's context, so its destruction cancels the answer.
    if (_serialPaces.isEmpty()) {
        // Even an immediate drop waits for the loop: the server still holds the socket in this call.
        QTimer::singleShot(delayMs, socket, std::move(deliver));
        return;
    }
    _waitingAnswers.append({socket, delayMs, std::move(deliver)});
    serveNextWaiting();
}

void TestBackOffice::serveNextWaiting()
{
    // A request whose client has gone is not served.
    _waitingAnswers.removeIf([](const WaitingAnswer &waiting) { return !waiting.socket; });
    // One answer is in service at a time. A call made meanwhile only leaves its entry queued, and
    // the timer below picks it up.
    if (_serving || _waitingAnswers.isEmpty())
        return;
    // Entries are queued in arrival order, so index 0 is the oldest and the default pick.
    qsizetype next = 0;
    if (_picking == Picking::newest)
        next = _waitingAnswers.size() - 1;
    else if (_picking == Picking::atRandom)
        next = std::uniform_int_distribution<qsizetype>(0, _waitingAnswers.size() - 1)(_picks);
    // Removed before the wait starts, so a request arriving during the pace can't displace the one
    // already chosen.
    const WaitingAnswer served = _waitingAnswers.takeAt(next);
    // Turned off meanwhile: those still waiting go out one after another at once.
    const std::chrono::milliseconds pace =
        _serialPaces.isEmpty() ? std::chrono::milliseconds(0) : _serialPaces[_serialServed++ % _serialPaces.size()];
    _serving = true;
    // The fault's own delay starts after the pace and doesn't hold up the queue: the next entry is
    // picked right away. With a pace of 100 ms and a delay of 500 ms, this answer leaves after 600
    // ms while the next begins at 100.
    QTimer::singleShot(pace, this, [this, served] {
        _serving = false;
        if (served.socket)
            QTimer::singleShot(served.delayMs, served.socket, served.deliver);
        serveNextWaiting();
    });
}

// Paces are used in rotation: 100 and 200 ms give 100, 200, 100 and so on. An empty list, or one
// with only zero or negative paces, turns serial mode off, and entries still queued then drain
// without a pace.
void TestBackOffice::setSerial(QList<std::chrono::milliseconds> paces, Connections connections, SerialOrder order)
{
    paces.removeIf([](std::chrono::milliseconds pace) { return pace.count() <= 0; });
    _serialPaces = std::move(paces);
    // Rotation and random picks both restart here, so the same seed and the same arrivals repeat
    // the same order.
    _serialServed = 0;
    _connections = connections;
    _picking = order.picking;
    _picks.seed(order.seed);
}

// Reports each sale as synced under its own id but stores nothing, so later reads won't find those
// sales.
void TestBackOffice::takeSyncedSalesUnkept()
{
    _router.post(QStringLiteral("/sales/sync"), [](BackOfficeRequest &request) {
        const std::optional<QJsonObject> body = request.bodyObject();
        if (!body)
            return BackOfficeReply::error(422, QStringLiteral("sales must be an array"));
        QJsonArray results;
        for (const QJsonValue &sale : body->value(QStringLiteral("sales")).toArray())
            results.append(QJsonObject{{QStringLiteral("id"), sale.toObject().value(QStringLiteral("id"))},
                                       {QStringLiteral("status"), QStringLiteral("synced")}});
        return BackOfficeReply::data(QJsonObject{{QStringLiteral("results"), results}});
    });
}

BackOfficeReply TestBackOffice::route(const LoggedRequest &entry, bool underBase)
{
    const auto match = _router.match(entry.method, entry.path, underBase);
    if (!match)
        return BackOfficeReply::error(
            404, QStringLiteral("Not found: %1 %2").arg(QString::fromLatin1(entry.method), entry.fullPath));
    // The user id starts empty and is filled in only for Bearer routes, so handlers of other
    // routes can't rely on it.
    BackOfficeRequest request{*this, entry, match->params, {}};
    if (match->route->access == BackOfficeRouter::Access::Bearer) {
        const QByteArray auth = entry.header("Authorization");
        // Skips the 7 characters of "Bearer ". Any other scheme leaves the token empty, which is
        // then looked up like an unknown one.
        const QString token = auth.startsWith("Bearer ") ? QString::fromUtf8(auth.mid(7)) : QString();
        const auto user = userForAccessToken(token);
        if (user) {
            // A valid token decides the user even when sign-in isn't required; the default user
            // only steps in when the token gives none.
            request.userId = *user;
        } else if (_authRequired) {
            // The lookup fails the same way for expired and unknown tokens, so the sets are asked
            // again here to choose the message.
            const bool expired = !token.isEmpty() && (_expiredAccess.contains(token) ||
                                                      (_allAccessExpired && _accessTokens.contains(token)));
            return BackOfficeReply::error(401,
                                          expired ? QStringLiteral("Token expired") : QStringLiteral("Unauthorized"));
        } else {
            request.userId = defaultUserId();
        }
    }
    // A handler's exception becomes a 500 answer instead of escaping into the event loop. Changes
    // made before the throw stay.
    try {
        return match->route->handler(request);
    } catch (const std::exception &e) {
        return BackOfficeReply::error(500, QString::fromUtf8(e.what()));
    }
}

std::optional<BackOfficeFault> TestBackOffice::takeFault(const LoggedRequest &entry, bool underBase)
{
    // Newest first, so a fault set later wins over an older one that also matches, such as a "*"
    // set earlier.
    for (qsizetype i = _faults.size() - 1; i >= 0; --i) {
        FaultEntry &f = _faults[i];
        if (!f.method.isEmpty() && f.method != entry.method)
            continue;
        // Requests outside the base path are matched by their full path, the others with the base
        // removed.
        const QString path = underBase ? entry.path : entry.fullPath;
        if (f.pattern != QLatin1String("*") && !BackOfficeRouter::matches(f.pattern, path))
            continue;
        // A negative threshold switches this test off. With 50, a batch of 50 passes and one of 51
        // gets the fault.
        if (f.fault.onlyForSalesBatchesAbove >= 0 && salesBatchSize(entry.body) <= f.fault.onlyForSalesBatchesAbove)
            continue;
        if (!f.fault.queryName.isEmpty() && entry.queryValue(f.fault.queryName) != f.fault.queryValue)
            continue;
        // Copied before the countdown because removeAt() ends the life of the entry that f refers
        // to. With times at 2, the second match removes the entry; a negative count never runs
        // out.
        const BackOfficeFault taken = f.fault;
        if (f.fault.times > 0 && --f.fault.times == 0)
            _faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

void TestBackOffice::setFault(const QString &pathPattern, const BackOfficeFault &fault)
{
    setFault(QByteArray(), pathPattern, fault);
}

void TestBackOffice::setFault(const QByteArray &method, const QString &pathPattern, const BackOfficeFault &fault)
{
    // At most one fault stays per method and pattern, and its replacement goes to the end, making
    // it the newest. Walking backwards keeps removal from skipping entries. Setting times to 0
    // only removes.
    for (qsizetype i = _faults.size() - 1; i >= 0; --i)
        if (_faults[i].pattern == pathPattern && _faults[i].method == method.toUpper())
            _faults.removeAt(i);
    if (fault.times != 0)
        _faults.append(FaultEntry{method.toUpper(), pathPattern, fault});
}

// Removes the pattern's faults for every method, including those set without one.
void TestBackOffice::clearFault(const QString &pathPattern)
{
    for (qsizetype i = _faults.size() - 1; i >= 0; --i)
        if (_faults[i].pattern == pathPattern)
            _faults.removeAt(i);
}

// An empty method accepts all methods. Patterns are compared with the logged path, which has the
// base removed.
QList<LoggedRequest> TestBackOffice::requests(const QByteArray &method, const QString &pathPattern) const
{
    QList<LoggedRequest> out;
    for (const LoggedRequest &r : _log) {
        if (!method.isEmpty() && r.method != method.toUpper())
            continue;
        if (BackOfficeRouter::matches(pathPattern, r.path))
            out.append(r);
    }
    return out;
}

int TestBackOffice::requestCount(const QByteArray &method, const QString &pathPattern) const
{
    return int(requests(method, pathPattern).size());
}

// --- records ---------------------------------------------------------------------------------------

void TestBackOffice::clearData()
{
    // Users are kept so that passwords and tokens, which aren't cleared here, still point at
    // existing records. The id counter isn't reset either, so new ids don't repeat earlier
    // generated ones.
    const QJsonArray users = _collections.value(kUsers);
    _collections.clear();
    _collections.insert(kUsers, users);
    _settings = {};
    _modules = {};
    _documents.clear();
}

std::optional<QJsonObject> TestBackOffice::document(const QString &name) const
{
    const auto it = _documents.constFind(name);
    if (it == _documents.constEnd())
        return std::nullopt;
    return it.value();
}

QString TestBackOffice::newId(const QString &prefix)
{
    // One counter serves all prefixes, so numbers have gaps within a collection: "sale-1" may be
    // followed by "user-2".
    return QStringLiteral("%1-%2").arg(prefix.isEmpty() ? QStringLiteral("id") : prefix).arg(++_idCounter);
}

QJsonObject TestBackOffice::addRecord(const QString &name, QJsonObject record, const QString &idPrefix)
{
    const QJsonValue id = record.value(QStringLiteral("id"));
    // An id given by the caller is kept without a check for duplicates. Otherwise one is
    // generated, and without a prefix it uses the first four letters of the collection name:
    // "products" gives "prod-7".
    if (id.isUndefined() || id.isNull() || (id.isString() && id.toString().isEmpty()))
        record.insert(QStringLiteral("id"), newId(idPrefix.isEmpty() ? name.left(4) : idPrefix));
    _collections.append(name, record);
    return record;
}

std::optional<QJsonObject> TestBackOffice::record(const QString &name, const QString &id) const
{
    return recordWhere(name, QStringLiteral("id"), id);
}

std::optional<QJsonObject> TestBackOffice::recordWhere(const QString &name, const QString &field,
                                                       const QString &value) const
{
    const qsizetype at = _collections.find(name, field, value);
    if (at < 0)
        return std::nullopt;
    // A copy: changes to it reach the collection only through updateRecord().
    return _collections.value(name).at(at).toObject();
}

bool TestBackOffice::updateRecord(const QString &name, const QString &id, const QJsonObject &patch)
{
    const qsizetype at = _collections.find(name, QStringLiteral("id"), id);
    if (at < 0)
        return false;
    QJsonObject obj = _collections.value(name).at(at).toObject();
    // The merge is one level deep. Fields not in the patch stay, but a nested object in the patch
    // replaces the stored one whole.
    for (auto it = patch.begin(); it != patch.end(); ++it)
        obj.insert(it.key(), it.value());
    _collections.replace(name, at, obj);
    return true;
}

bool TestBackOffice::removeRecord(const QString &name, const QString &id)
{
    const qsizetype at = _collections.find(name, QStringLiteral("id"), id);
    if (at < 0)
        return false;
    _collections.removeAt(name, at);
    return true;
}

// --- sign-in ---------------------------------------------------------------------------------------

void TestBackOffice::addUser(const QJsonObject &userJson, const QString &password)
{
    const QJsonObject stored = addRecord(kUsers, userJson, QStringLiteral("user"));
    // The id is taken from the stored record because addRecord may have just generated it.
    _passwords.insert(stored.value(QStringLiteral("id")).toString(), password);
}

std::optional<QJsonObject> TestBackOffice::userByIdentifier(const QString &identifier) const
{
    // A user without a phone reads as an empty string below, so an empty identifier would match
    // that user.
    if (identifier.isEmpty())
        return std::nullopt;
    for (const QJsonValue &v : _collections.value(kUsers)) {
        const QJsonObject u = v.toObject();
        if (u.value(QStringLiteral("email")).toString().compare(identifier, Qt::CaseInsensitive) == 0 ||
            u.value(QStringLiteral("phone")).toString() == identifier)
            return u;
    }
    return std::nullopt;
}

bool TestBackOffice::checkPassword(const QString &userId, const QString &password) const
{
    const auto it = _passwords.constFind(userId);
    return it != _passwords.constEnd() && it.value() == password;
}

TestBackOffice::Tokens TestBackOffice::issueTokens(const QString &userId)
{
    // The counter keeps each sign-in distinct: user "user-1" gets "access-user-1-1" first and
    // "access-user-1-2" next. Earlier tokens stay valid.
    ++_tokenCounter;
    Tokens t{QStringLiteral("access-%1-%2").arg(userId).arg(_tokenCounter),
             QStringLiteral("refresh-%1-%2").arg(userId).arg(_tokenCounter)};
    _accessTokens.insert(t.accessToken, userId);
    _refreshTokens.insert(t.refreshToken, userId);
    // Remembers which refresh token belongs to the access token, so that revokeTokensOf() can
    // remove both.
    _pairs.insert(t.accessToken, t.refreshToken);
    return t;
}

std::optional<QString> TestBackOffice::userForAccessToken(const QString &token) const
{
    if (_allAccessExpired || _expiredAccess.contains(token))
        return std::nullopt;
    const auto it = _accessTokens.constFind(token);
    if (it == _accessTokens.constEnd())
        return std::nullopt;
    return it.value();
}

// Access expiry plays no part here, so a client whose access token has expired can still refresh.
std::optional<QString> TestBackOffice::userForRefreshToken(const QString &token) const
{
    const auto it = _refreshTokens.constFind(token);
    if (it == _refreshTokens.constEnd())
        return std::nullopt;
    return it.value();
}

void TestBackOffice::revokeTokensOf(const QString &accessToken)
{
    // An unknown access token gives an empty refresh token, and both removals then do nothing.
    // Other sign-ins of the same user stay valid.
    _refreshTokens.remove(_pairs.take(accessToken));
    _accessTokens.remove(accessToken);
}

// Marks only the tokens issued so far, so one issued afterwards works. They stay in _accessTokens.
void TestBackOffice::expireAccessTokens()
{
    for (auto it = _accessTokens.constBegin(); it != _accessTokens.constEnd(); ++it)
        _expiredAccess.insert(it.key());
}

// The first cashier in stored order, or an empty string if there is none.
QString TestBackOffice::defaultUserId() const
{
    for (const QJsonValue &v : _collections.value(kUsers))
        if (v.toObject().value(QStringLiteral("role")).toString() == QLatin1String("cashier"))
            return v.toObject().value(QStringLiteral("id")).toString();
    return {};
}

// --- paging ----------------------------------------------------------------------------------------

BackOfficeReply TestBackOffice::paged(const BackOfficeRequest &request, const QJsonArray &items,
                                      const std::function<QJsonValue(const QJsonValue &)> &view) const
{
    bool ok = false;
    int page = request.query(QStringLiteral("page")).value_or(QString()).toInt(&ok);
    if (!ok || page < 1)
        page = 1;
    int limit = request.query(QStringLiteral("limit")).value_or(QString()).toInt(&ok);
    if (!ok || limit < 1)
        limit = kDefaultPageLimit;
    limit = std::min(limit, kMaxPageLimit);
    const qsizetype total = items.size();
    // Rounds up: 41 items at 20 a page give 60 / 20 = 3 pages, and no items give 0.
    const int totalPages = int((total + limit - 1) / limit);
    QJsonArray pageItems;
    // Page 3 of those 41 items holds only index 40, and a page past the end is an empty list, not
    // an error. Widening before the multiplication keeps a large page number from overflowing int
    // on 64-bit builds.
    for (qsizetype i = qsizetype(page - 1) * limit; i < total && i < qsizetype(page) * limit; ++i)
        pageItems.append(view ? view(items.at(i)) : items.at(i));
    QJsonObject body{{QStringLiteral("data"), pageItems}};
    if (_pagingMeta)
        body.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("page"), page},
                                                        {QStringLiteral("limit"), limit},
                                                        {QStringLiteral("total"), double(total)},
                                                        {QStringLiteral("totalPages"), totalPages}});
    return BackOfficeReply::json(body);
}

} // namespace tamrik
