#include "core/api_client.h"

#include "core/answer_cut_short.h"
#include "core/api_exception.h"
#include "core/format_error.h"
#include "core/network_exception.h"
#include "core/one_shot_body.h"
#include "core/sign_in_ended.h"
#include "core/tls_refusal.h"
#include "core/transport_error.h"
#include "engine/log.h"
#include "engine/waits.h"
#include "l10n/app_localizations.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <stdexcept>

namespace tamrik {
namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// Null when empty; the bytes as text (and notJson set) when they are not JSON.
QJsonValue decodeBody(const QByteArray &bytes, bool *notJson = nullptr)
{
    if (bytes.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    // Wrapping lets one parser take scalars as well as objects and arrays.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1)
        return doc.array().at(0);
    if (notJson)
        *notJson = true;
    return QJsonValue(QString::fromUtf8(bytes));
}

// What a JSON object or array starts with; a body that starts so and does not parse broke off.
bool opensAsJson(const QByteArray &bytes)
{
    const QByteArray start = bytes.trimmed().left(1);
    return start == "{" || start == "[";
}

// Objects and arrays directly: the way through QVariant copied a sync batch twice.
QByteArray bodyText(const QJsonValue &body)
{
    if (body.isObject())
        return QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    if (body.isArray())
        return QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument::fromVariant(body.toVariant()).toJson(QJsonDocument::Compact);
}

QString queryText(const ApiQuery &query)
{
    QString text;
    for (auto it = query.begin(); it != query.end(); ++it) {
        if (!text.isEmpty())
            text += QLatin1Char('&');
        text += QString::fromLatin1(QUrl::toPercentEncoding(it.key())) + QLatin1Char('=') +
                QString::fromLatin1(QUrl::toPercentEncoding(it.value()));
    }
    return text;
}

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

int effectivePort(const QUrl &url)
{
    return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

enum class Redirects { SameOrigin, Manual, FollowWebOnly };

// The error Qt adds to an answer because of its status (400 and above: "not found", "server error"), as
// against one that says the answer itself did not arrive whole: dropped, cut short, undecodable, refused.
bool isStatusError(QNetworkReply::NetworkError error)
{
    const bool content = error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError &&
                         error != QNetworkReply::ContentReSendError;
    const bool server = error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError;
    return content || server || error == QNetworkReply::ProtocolInvalidOperationError ||
           error == QNetworkReply::ProxyAuthenticationRequiredError;
}

bool arrivedWhole(QNetworkReply::NetworkError error, int status)
{
    // A redirect without a Location Qt could follow is an answer of its own; its body is not wanted.
    const bool unfollowedRedirect = status >= 300 && status < 400 && error == QNetworkReply::ProtocolUnknownError;
    return error == QNetworkReply::NoError || unfollowedRedirect || (status >= 400 && isStatusError(error));
}

// What one answer of a paged list says: its items (none when they are not an array), how many pages
// and items the list has, when it tells.
struct ListPage {
    std::optional<QJsonArray> items;
    std::optional<double> totalPages;
    std::optional<qsizetype> total; // at most what the page cap lets be read
};

ListPage readListPage(const QJsonValue &body)
{
    ListPage page;
    const QJsonValue items = body.isObject() ? body.toObject().value(QLatin1String("data")) : body;
    if (!items.isArray())
        return page;
    page.items = items.toArray();
    const QJsonValue meta = body.toObject().value(QLatin1String("meta"));
    if (!meta.isObject())
        return page;
    const QJsonValue totalPages = meta.toObject().value(QLatin1String("totalPages"));
    if (totalPages.isDouble())
        page.totalPages = totalPages.toDouble();
    else if (!totalPages.isNull() && !totalPages.isUndefined())
        throw FormatError(QStringLiteral("\"totalPages\" is not a number"));
    const QJsonValue total = meta.toObject().value(QLatin1String("total"));
    if (total.isDouble() && total.toDouble() >= 0)
        page.total = qsizetype(std::min<double>(total.toDouble(), double(kMaxPages) * kPageLimit));
    return page;
}

// What one exchange may take.
struct ExchangeRules {
    ApiTimeouts timeouts;
    Redirects redirects;
    qint64 maxBytes;
    QPointer<RequestStop> stop = {};
};

// When an exchange ends at the latest, shared by its tries. Set at the first try's turn; while no answer has
// begun, each sign that the office is working through the request's read sets it again, so a request that
// waits its turn at a busy office is not timed out there. From the first answer on it stands.
struct ExchangeDeadline {
    std::optional<QDeadlineTimer> at;
    bool answerBegun = false;
};

// One try of an exchange, until its deadline. Its time-outs start at its place's turn in the client's order, or at
// once without a place. Completes with any answer that has a status, or with none when mayResend is set and the
// answer fell silent after it began; throws TransportError when no answer came (refused, dropped, cut short, too
// large, timed out, a redirect that was refused, stopped).
QCoro::Task<std::optional<ApiAnswer>> attempt(QNetworkAccessManager &nam, QNetworkRequest request, QByteArray method,
                                              QByteArray body, ExchangeRules rules, ExchangeDeadline &deadline,
                                              RequestOrder::Place *place, bool mayResend)
{
    const ApiTimeouts &timeouts = rules.timeouts;
    const Redirects redirects = rules.redirects;
    if (rules.stop && rules.stop->isStopped())
        throw TransportError(QNetworkReply::OperationCanceledError, QStringLiteral("request no longer wanted"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, redirects == Redirects::Manual
                                                                       ? QNetworkRequest::ManualRedirectPolicy
                                                                       : QNetworkRequest::UserVerifiedRedirectPolicy);
    const QUrl url = request.url();
    // Every method carries a body device, even an empty one: it is what keeps Qt from sending the
    // request a second time when the connection drops before the answer. Only a GET may go once more
    // then, on a new connection: a kept-alive one the server has just closed must not take the till offline.
    auto *upload = new OneShotBody(std::move(body), method == "GET" ? 1 : 0);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(nam.sendCustomRequest(request, method, upload));
    reply->setReadBufferSize(kAnswerReadAhead);
    upload->setParent(reply.get()); // Qt may touch it until the reply is gone
    upload->watch(reply.get());

    QByteArray bytes; // of the answer, as they come
    // Connections live on guard, which dies with this frame.
    QObject guard;
    bool timedOut = false;
    bool stalled = false;
    bool tooLarge = false;
    bool answering = false; // the status line has come
    bool stopped = false;
    const bool shortSilence = mayResend && timeouts.getStall < timeouts.receive;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &guard, [&] {
        if (answering && shortSilence)
            stalled = true;
        else
            timedOut = true;
        reply->abort();
    });
    QTimer overall;
    overall.setSingleShot(true);
    QObject::connect(&overall, &QTimer::timeout, &guard, [&] {
        timedOut = true;
        reply->abort();
    });
    std::chrono::milliseconds armed{};
    const auto arm = [&timer, &armed](std::chrono::milliseconds ms) {
        armed = ms;
        timer.start(ms);
    };
    // At the turn, or at the first sign that Qt sent the request anyway.
    bool started = false;
    const auto start = [&] {
        if (std::exchange(started, true))
            return;
        if (!deadline.at)
            deadline.at = QDeadlineTimer(timeouts.total);
        overall.start(std::chrono::ceil<std::chrono::milliseconds>(deadline.at->remainingTimeAsDuration()));
        // Without a body Qt signals nothing between connecting and the answer: on a kept-alive connection the
        // request is on the wire at once; a new connection gets the shorter time-out for both waits.
        arm(upload->size() > 0 ? timeouts.connect : timeouts.receive);
    };
    const auto armSilence = [&] { arm(answering && shortSilence ? timeouts.getStall : timeouts.receive); };
    const auto refuseAbove = [&](qint64 bytes) {
        if (bytes > rules.maxBytes && !tooLarge) {
            tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::socketStartedConnecting, &guard, [&] {
        start();
        if (upload->size() == 0)
            arm(std::min(timeouts.connect, timeouts.receive));
    });
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &guard, [&](qint64 sent, qint64) {
        start();
        if (sent > 0)
            arm(timeouts.send);
    });
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &guard, [&] {
        start();
        arm(timeouts.receive);
    });
    // Another request of the read is being answered: the office is getting to this one, whose wait starts again.
    const auto readHeard = [&] {
        if (!started || answering || !timer.isActive())
            return;
        timer.start(armed);
        if (!deadline.answerBegun) {
            deadline.at = QDeadlineTimer(timeouts.total);
            overall.start(timeouts.total);
        }
    };
    const auto heard = [place] {
        if (place)
            place->heard();
    };
    if (rules.stop)
        QObject::connect(rules.stop, &RequestStop::stopped, &guard, [&] {
            stopped = true;
            reply->abort();
        });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &guard, [&] {
        start();
        heard();
        answering = true;
        deadline.answerBegun = true;
        armSilence();
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid())
            refuseAbove(declared.toLongLong());
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &guard, [&](qint64 received, qint64) {
        start();
        armSilence();
        refuseAbove(received);
    });
    // Taken as it comes, so Qt reads on (its read-ahead is bounded) and a body over the limit stops at once.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &guard, [&] {
        heard();
        bytes += reply->readAll();
        armSilence();
        refuseAbove(bytes.size());
    });
    QList<QSslError> tlsErrors; // nothing reaches the service then; the log says why
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, &guard,
                     [&](const QList<QSslError> &errors) { tlsErrors = errors; });
    bool redirectRefused = false;
    bool redirectStopped = false; // the answer is the redirect itself
    QNetworkReply *r = reply.get();
    QObject::connect(r, &QNetworkReply::redirected, &guard, [&, r](const QUrl &target) {
        start();
        bool allowed = false;
        if (redirects == Redirects::SameOrigin)
            // The bearer, the refresh token and the body never travel to another host. Every hop is
            // compared with the request's own origin (the reply's URL already names the target here).
            allowed = sameOrigin(url, target);
        else // Never let an outside Location read a local file or another scheme.
            allowed = isWebScheme(target) &&
                      !(r->url().scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http"));
        if (allowed) {
            answering = false; // the next answer has not begun
            arm(timeouts.receive);
            emit r->redirectAllowed();
        } else {
            redirectRefused = redirects == Redirects::SameOrigin;
            redirectStopped = true;
            r->abort();
        }
    });
    // The turn's call needs this frame: it is dropped when the try ends before its turn.
    const auto dropTurn = qScopeGuard([place] {
        if (place) {
            place->onTurn({});
            place->onReadHeard({});
        }
    });
    if (place) {
        place->onReadHeard(readHeard);
        place->onTurn(start);
    } else {
        start();
    }
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    timer.stop();
    overall.stop();

    if (stopped)
        throw TransportError(QNetworkReply::OperationCanceledError, QStringLiteral("request no longer wanted"));
    if (stalled)
        co_return std::nullopt;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (redirectRefused)
        throw TransportError(QNetworkReply::InsecureRedirectError, QStringLiteral("redirect to another origin"));
    // A time-out or a dropped connection may come after the status line: the body is cut short then.
    if (timedOut)
        throw TransportError(QNetworkReply::TimeoutError, QStringLiteral("request timed out"));
    if (tooLarge)
        throw TransportError(QNetworkReply::UnknownContentError,
                             QStringLiteral("answer larger than %1 bytes").arg(rules.maxBytes));
    if (reply->error() == QNetworkReply::SslHandshakeFailedError)
        throw tlsRefusal(url, tlsErrors, reply->errorString());
    if (!status.isValid() || (!redirectStopped && !arrivedWhole(reply->error(), status.toInt())))
        throw TransportError(reply->error(), reply->errorString());
    ApiAnswer answer;
    answer.status = status.toInt();
    if (reply->isOpen()) // a stopped redirect's body is closed, and not wanted
        answer.bytes = std::move(bytes) + reply->readAll();
    answer.location = reply->rawHeader("Location");
    answer.url = url;
    co_return answer;
}

// One exchange over nam under rules. A GET whose answer stalls goes once more, on a new connection of a
// client of its own (the stalled one may not be the only bad connection nam holds); both tries share
// the one deadline and the request's place among its read.
QCoro::Task<ApiAnswer> perform(QNetworkAccessManager &nam, QNetworkRequest request, QByteArray method, QByteArray body,
                               ExchangeRules rules, RequestOrder::Place *place = nullptr)
{
    ExchangeDeadline deadline;
    std::optional<ApiAnswer> answer =
        co_await attempt(nam, request, method, body, rules, deadline, place, method == "GET");
    if (!answer) {
        QNetworkAccessManager fresh;
        answer = co_await attempt(fresh, request, method, body, rules, deadline, place, false);
    }
    co_return std::move(*answer);
}

QString fallbackMessage(int status)
{
    return globalText(QStringLiteral("An error occurred (%1)").arg(status), QStringLiteral("حدث خطأ (%1)").arg(status));
}

} // namespace

QString ApiClient::defaultBaseUrl()
{
    const QString fromEnv = qEnvironmentVariable("TAMRIK_API_BASE_URL");
    return fromEnv.isEmpty() ? QStringLiteral(TAMRIK_API_BASE_URL_DEFAULT) : fromEnv;
}

ApiClient::ApiClient(TokenStore &store, QObject *parent)
    : ApiClient(store, defaultBaseUrl(), kApiTimeouts, kImageRedirectTimeouts, ApiLimits{}, parent)
{
}

ApiClient::ApiClient(TokenStore &store, const QString &baseUrl, ApiTimeouts timeouts, ApiTimeouts redirectTimeouts,
                     ApiLimits limits, QObject *parent)
    : QObject(parent), _store(store), _baseUrl(baseUrl), _timeouts(timeouts), _redirectTimeouts(redirectTimeouts),
      _limits(limits)
{
    while (_baseUrl.endsWith(QLatin1Char('/')))
        _baseUrl.chop(1);
}

ApiClient::~ApiClient() = default;

QString ApiClient::pathSegment(const QString &id)
{
    if (id == QLatin1String(".") || id == QLatin1String(".."))
        throw std::invalid_argument("an id cannot be \".\" or \"..\"");
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QUrl ApiClient::_url(const ApiRequest &request) const
{
    // Appended as text: resolving "/products" against the base would drop its "/api/v1".
    QUrl url(_baseUrl + request.path, QUrl::TolerantMode);
    if (!request.query.isEmpty())
        url.setQuery(queryText(request.query), QUrl::TolerantMode);
    return url;
}

bool ApiClient::_isAuthEndpoint(const ApiRequest &request)
{
    for (const char *p : {"/auth/refresh", "/auth/login", "/auth/logout"})
        if (request.path.contains(QLatin1String(p)))
            return true;
    return false;
}

QCoro::Task<ApiAnswer> ApiClient::send(ApiRequest request)
{
    return _send(std::move(request));
}

QCoro::Task<ApiAnswer> ApiClient::_send(ApiRequest request)
{
    // Before the request (also before a retry): the bearer of the moment, and the sign-in it belongs to.
    const quint64 signIn = _store.signIn();
    if (const auto &token = _store.accessToken())
        request.headers.insert("Authorization", "Bearer " + token->toUtf8());
    QNetworkRequest http(_url(request));
    http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    for (auto it = request.headers.begin(); it != request.headers.end(); ++it)
        http.setRawHeader(it.key(), it.value());
    const QByteArray body = request.body ? bodyText(*request.body) : QByteArray();
    const ExchangeRules rules{_timeouts, request.followRedirects ? Redirects::SameOrigin : Redirects::Manual,
                              request.maxAnswerBytes.value_or(_limits.json), request.stop};
    ApiAnswer answer;
    {
        if (!request.read)
            request.read = _order.heldRead(); // a renewal's second send stays in it
        RequestOrder::Place place = _order.take(*request.read);
        answer = co_await perform(_http, http, request.method, body, rules, &place);
    }
    answer.body = decodeBody(answer.bytes, &answer.notJson);

    // After the answer: one renewal for a 401 that is not itself about signing in and not a retry.
    const QVariant retried = request.extra.value(QStringLiteral("__retried"));
    const bool isRetry = retried.typeId() == QMetaType::Bool && retried.toBool();
    if (answer.status == 401 && !_isAuthEndpoint(request) && !isRetry) {
        std::optional<ApiAnswer> replacement = co_await _handle401(request, signIn);
        if (replacement)
            co_return std::move(*replacement);
    }
    co_return answer;
}

QCoro::Task<ApiAnswer> ApiClient::_run(ApiRequest request)
{
    const QString what = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    ApiAnswer answer;
    try {
        answer = co_await _send(std::move(request));
    } catch (const TransportError &error) {
        throw networkFailure(error);
    }
    // Whatever its Content-Type says: a complete "OK" is a text, a cut "{..." is no answer.
    if (answer.status >= 200 && answer.status <= 299 && answer.notJson && opensAsJson(answer.bytes)) {
        logLine(QStringLiteral("[API] %1: the answer broke off after %2 bytes").arg(what).arg(answer.bytes.size()));
        throw AnswerCutShort();
    }
    co_return answer;
}

void ApiClient::_ensureOk(const ApiAnswer &answer) const
{
    const int status = answer.status;
    // A 2xx whose body is not JSON is still the service's yes: it goes on as a text, and a caller that
    // needs JSON refuses it as a FormatError.
    if (status >= 200 && status <= 299)
        return;
    QString message = fallbackMessage(status);
    if (answer.body.isObject()) {
        const QJsonValue m = answer.body.toObject().value(QLatin1String("message"));
        if (m.isString())
            message = m.toString();
    }
    throw ApiException(message, status);
}

QCoro::Task<QJsonValue> ApiClient::_unwrapped(ApiRequest request)
{
    const ApiAnswer answer = co_await _run(std::move(request));
    _ensureOk(answer);
    if (answer.body.isObject()) {
        const QJsonValue data = answer.body.toObject().value(QLatin1String("data"));
        co_return data.isUndefined() ? QJsonValue(QJsonValue::Null) : data;
    }
    co_return answer.body;
}

QCoro::Task<QJsonValue> ApiClient::getData(QString path, ApiQuery query)
{
    ApiRequest r;
    r.path = std::move(path);
    r.query = std::move(query);
    return _unwrapped(std::move(r));
}

QCoro::Task<QJsonValue> ApiClient::postData(QString path, std::optional<QJsonObject> body)
{
    ApiRequest r;
    r.method = "POST";
    r.path = std::move(path);
    if (body)
        r.body = QJsonValue(*body);
    return _unwrapped(std::move(r));
}

QCoro::Task<QJsonValue> ApiClient::patchData(QString path, std::optional<QJsonObject> body)
{
    ApiRequest r;
    r.method = "PATCH";
    r.path = std::move(path);
    if (body)
        r.body = QJsonValue(*body);
    return _unwrapped(std::move(r));
}

QCoro::Task<QJsonValue> ApiClient::deleteData(QString path)
{
    ApiRequest r;
    r.method = "DELETE";
    r.path = std::move(path);
    return _unwrapped(std::move(r));
}

QCoro::Task<QJsonArray> ApiClient::getAll(QString path, ApiQuery query)
{
    QJsonArray result;
    // A named reader: gcc 12 destroys a lambda converted inside a co_await expression twice.
    PageReader append = [&result](const QJsonArray &items) {
        for (const QJsonValue &item : items)
            result.append(item);
    };
    co_await forEachPage(std::move(path), std::move(query), std::move(append));
    co_return result;
}

QCoro::Task<void> ApiClient::forEachPage(QString path, ApiQuery query, PageReader onPage, PageProgress onProgress)
{
    // Pages that the answers so far say exist are asked for ahead, at most kPagesInFlight at once, and read
    // in order: each round trip of a long list no longer waits for the one before it.
    std::deque<QCoro::Task<ApiAnswer>> inFlight;
    RequestStop unwanted; // outlives every page asked for: they are all awaited below
    const RequestOrder::Read listRead = _order.listRead();
    int asked = 0;
    const auto askUpTo = [&](int lastPage) {
        while (asked < lastPage && inFlight.size() < std::size_t(kPagesInFlight)) {
            ApiRequest r;
            r.path = path;
            r.query = query;
            r.query.insert(QStringLiteral("page"), QString::number(++asked));
            r.query.insert(QStringLiteral("limit"), QString::number(kPageLimit));
            r.stop = &unwanted;
            r.read = listRead;
            inFlight.push_back(_run(std::move(r)));
        }
    };

    std::exception_ptr failure;
    qsizetype read = 0;
    int lastPage = 1;
    askUpTo(lastPage);
    for (int page = 1; !inFlight.empty(); ++page) {
        QCoro::Task<ApiAnswer> next = std::move(inFlight.front());
        inFlight.pop_front();
        try {
            const ApiAnswer answer = co_await std::move(next);
            _ensureOk(answer);
            // A page cut short where no length told is not the end of the list.
            if (answer.notJson)
                throw FormatError(QStringLiteral("a page of %1 is not JSON").arg(path));
            const ListPage list = readListPage(answer.body);
            if (!list.items)
                break;
            onPage(*list.items);
            read += list.items->size();
            if (onProgress)
                onProgress(read, list.total);
            const bool goOn = list.totalPages ? page < *list.totalPages : list.items->size() >= kPageLimit;
            if (!goOn || page >= kMaxPages)
                break;
            lastPage = list.totalPages ? int(std::min<double>(std::ceil(*list.totalPages), kMaxPages)) : page + 1;
        } catch (...) {
            failure = std::current_exception();
            break;
        }
        askUpTo(lastPage);
    }
    // Pages asked for ahead that are no longer wanted end now, not at their own time-outs; what they
    // brought is dropped.
    unwanted.stop();
    while (!inFlight.empty()) {
        QCoro::Task<ApiAnswer> ended = std::move(inFlight.front());
        inFlight.pop_front();
        try {
            co_await std::move(ended);
        } catch (...) {
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<QByteArray> ApiClient::getBytes(QString path, ApiQuery query)
{
    ApiRequest r;
    r.path = std::move(path);
    r.query = std::move(query);
    r.followRedirects = false;
    r.maxAnswerBytes = _limits.picture;
    const ApiAnswer answer = co_await _send(std::move(r));
    if (answer.status >= 600)
        throw TransportError(QNetworkReply::UnknownServerError, QStringLiteral("invalid status"), answer.status);
    if (answer.status >= 200 && answer.status <= 299)
        co_return answer.bytes;
    if (answer.status >= 300 && answer.status <= 399 && !answer.location.isEmpty()) {
        const QUrl target = answer.url.resolved(QUrl::fromEncoded(answer.location));
        if (target.isValid() && isWebScheme(target))
            co_return co_await _fetchRedirected(target);
    }
    throw ApiException(globalText(QStringLiteral("Image unavailable"), QStringLiteral("صورة غير متاحة")),
                       answer.status);
}

QCoro::Task<QByteArray> ApiClient::_fetchRedirected(QUrl url)
{
    // A fresh client: no base URL, no headers, no bearer; it follows further redirects itself.
    QNetworkAccessManager fresh;
    const ApiAnswer answer = co_await perform(fresh, QNetworkRequest(url), "GET", {},
                                              {_redirectTimeouts, Redirects::FollowWebOnly, _limits.picture});
    if (answer.status < 200 || answer.status > 299)
        throw TransportError(QNetworkReply::ContentAccessDenied,
                             QStringLiteral("image source answered %1").arg(answer.status), answer.status);
    co_return answer.bytes;
}

QCoro::Task<std::optional<ApiAnswer>> ApiClient::_handle401(ApiRequest request, quint64 signIn)
{
    // Renewed and sent again only under the sign-in it went out under, never the next cashier's.
    if (_store.signIn() != signIn)
        throw SignInEnded();
    QFuture<_RefreshOutcome> refresh = _refreshOnce();
    const _RefreshOutcome outcome = co_await resultOf(std::move(refresh));
    // Refused: the refresh itself has ended this sign-in (only this one's; see _doRefresh).
    if (outcome == _RefreshOutcome::authRejected) {
        if (onUnauthorized)
            onUnauthorized();
        co_return std::nullopt;
    }
    if (_store.signIn() != signIn)
        throw SignInEnded();
    if (outcome == _RefreshOutcome::transient)
        co_return std::nullopt;
    if (const auto &token = _store.accessToken())
        request.headers.insert("Authorization", "Bearer " + token->toUtf8());
    request.extra.insert(QStringLiteral("__retried"), true);
    co_return co_await _send(std::move(request));
}

QFuture<ApiClient::_RefreshOutcome> ApiClient::_refreshOnce()
{
    // Shared only within one sign-in: one still running for the last cashier is not this one's.
    const quint64 signIn = _store.signIn();
    if (_refreshing && _inFlightRefresh && _inFlightSignIn == signIn)
        return *_inFlightRefresh;
    _refreshing = true;
    _inFlightSignIn = signIn;
    auto promise = std::make_shared<QPromise<_RefreshOutcome>>();
    promise->start();
    _inFlightRefresh = promise->future();
    const QFuture<_RefreshOutcome> future = *_inFlightRefresh;
    // Runs on its own; every waiter holds the shared future.
    [](QPointer<ApiClient> self, std::shared_ptr<QPromise<_RefreshOutcome>> promise,
       quint64 signIn) -> QCoro::Task<void> {
        const _RefreshOutcome outcome = co_await self->_doRefresh(signIn);
        if (self && self->_inFlightSignIn == signIn) {
            self->_refreshing = false;
            self->_inFlightRefresh.reset();
        }
        promise->addResult(outcome);
        promise->finish();
    }(QPointer<ApiClient>(this), promise, signIn);
    return future;
}

QCoro::Task<ApiClient::_RefreshOutcome> ApiClient::_doRefresh(quint64 signIn)
{
    const std::optional<QString> refresh = _store.refreshToken();
    if (!refresh || refresh->isEmpty())
        co_return _RefreshOutcome::authRejected;
    int rejectedStatus = 0;
    try {
        // A bare client: no hooks, no bearer, only 2xx counts as an answer.
        QNetworkAccessManager bare;
        QNetworkRequest http(QUrl(_baseUrl + QStringLiteral("/auth/refresh")));
        http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("refreshToken"), *refresh}}).toJson(QJsonDocument::Compact);
        const ApiAnswer answer =
            co_await perform(bare, http, "POST", body, {_timeouts, Redirects::SameOrigin, _limits.json});
        if (answer.status < 200 || answer.status > 299) {
            rejectedStatus = answer.status;
        } else {
            const QJsonValue data = decodeBody(answer.bytes).toObject().value(QLatin1String("data"));
            const QJsonValue access = data.toObject().value(QLatin1String("accessToken"));
            const QJsonValue renewed = data.toObject().value(QLatin1String("refreshToken"));
            if (!data.isObject() || !access.isString() || !renewed.isString())
                co_return _RefreshOutcome::transient;
            // Tokens of a sign-in that ended meanwhile never take the place of the next one's.
            if (_store.signIn() != signIn)
                co_return _RefreshOutcome::transient;
            co_await _store.updateTokens(access.toString(), renewed.toString());
            co_return _RefreshOutcome::ok;
        }
    } catch (...) {
        co_return _RefreshOutcome::transient;
    }
    if ((rejectedStatus == 401 || rejectedStatus == 403) && _store.signIn() == signIn) {
        co_await _store.clear();
        co_return _RefreshOutcome::authRejected;
    }
    co_return _RefreshOutcome::transient;
}

} // namespace tamrik
