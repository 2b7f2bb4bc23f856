#include "core/api_client.h"

#include "core/api_exception.h"
#include "core/format_error.h"
#include "core/network_exception.h"
#include "core/one_shot_body.h"
#include "core/transport_error.h"
#include "engine/waits.h"
#include "l10n/app_localizations.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tamrik {
namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

QJsonValue decodeBody(const QByteArray &bytes)
{
    if (bytes.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    // Wrapping lets one parser take scalars as well as objects and arrays.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error == QJsonParseError::NoError && doc.isArray() && doc.array().size() == 1)
        return doc.array().at(0);
    return QJsonValue(QString::fromUtf8(bytes));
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

// Errors of the connection itself, as against an HTTP status that Qt also reports as an error.
bool cutShort(QNetworkReply::NetworkError error)
{
    return error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError;
}

// One exchange over nam with the three time-outs. Completes with any answer that has a status;
// throws TransportError when none came (refused, dropped, timed out, a redirect that was refused).
QCoro::Task<ApiAnswer> perform(QNetworkAccessManager &nam, QNetworkRequest request, QByteArray method, QByteArray body,
                               ApiTimeouts timeouts, Redirects redirects)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, redirects == Redirects::Manual
                                                                       ? QNetworkRequest::ManualRedirectPolicy
                                                                       : QNetworkRequest::UserVerifiedRedirectPolicy);
    const QUrl url = request.url();
    // Every method carries a body device, even an empty one: it is what keeps Qt from sending the
    // request a second time when the connection drops before the answer. Only a GET may go once more
    // then, on a new connection: a kept-alive one the server has just closed must not take the till offline.
    auto *upload = new OneShotBody(std::move(body), method == "GET" ? 1 : 0);
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(nam.sendCustomRequest(request, method, upload));
    upload->setParent(reply.get()); // Qt may touch it until the reply is gone
    upload->watch(reply.get());

    // Connections live on guard, which dies with this frame.
    QObject guard;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &guard, [&] {
        timedOut = true;
        reply->abort();
    });
    const auto arm = [&timer](std::chrono::milliseconds ms) { timer.start(ms); };
    if (upload->size() > 0) {
        arm(timeouts.connect);
    } else {
        // Qt signals nothing between connecting and the answer for a request without a body: on a kept-alive
        // connection it is on the wire at once; a new connection gets the shorter time-out for both waits.
        arm(timeouts.receive);
        QObject::connect(reply.get(), &QNetworkReply::socketStartedConnecting, &guard,
                         [&] { arm(std::min(timeouts.connect, timeouts.receive)); });
    }
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &guard, [&](qint64 sent, qint64) {
        if (sent > 0)
            arm(timeouts.send);
    });
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &guard, [&] { arm(timeouts.receive); });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &guard, [&] { arm(timeouts.receive); });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &guard, [&] { arm(timeouts.receive); });
    bool redirectRefused = false;
    bool redirectStopped = false; // the answer is the redirect itself
    QNetworkReply *r = reply.get();
    QObject::connect(r, &QNetworkReply::redirected, &guard, [&, r](const QUrl &target) {
        bool allowed = false;
        if (redirects == Redirects::SameOrigin)
            // The bearer, the refresh token and the body never travel to another host. Every hop is
            // compared with the request's own origin (the reply's URL already names the target here).
            allowed = sameOrigin(url, target);
        else // Never let an outside Location read a local file or another scheme.
            allowed = isWebScheme(target) &&
                      !(r->url().scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http"));
        if (allowed) {
            emit r->redirectAllowed();
        } else {
            redirectRefused = redirects == Redirects::SameOrigin;
            redirectStopped = true;
            r->abort();
        }
    });
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    timer.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (redirectRefused)
        throw TransportError(QNetworkReply::InsecureRedirectError, QStringLiteral("redirect to another origin"));
    // A time-out or a dropped connection may come after the status line: the body is cut short then.
    if (timedOut)
        throw TransportError(QNetworkReply::TimeoutError, QStringLiteral("request timed out"));
    if (!status.isValid() || (!redirectStopped && cutShort(reply->error())))
        throw TransportError(reply->error(), reply->errorString());
    ApiAnswer answer;
    answer.status = status.toInt();
    if (reply->isOpen()) // a stopped redirect's body is closed, and not wanted
        answer.bytes = reply->readAll();
    answer.location = reply->rawHeader("Location");
    answer.url = url;
    co_return answer;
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
    : ApiClient(store, defaultBaseUrl(), kApiTimeouts, kImageRedirectTimeouts, parent)
{
}

ApiClient::ApiClient(TokenStore &store, const QString &baseUrl, ApiTimeouts timeouts, ApiTimeouts redirectTimeouts,
                     QObject *parent)
    : QObject(parent), _store(store), _baseUrl(baseUrl), _timeouts(timeouts), _redirectTimeouts(redirectTimeouts)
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
    // Before the request (also before a retry): the bearer of the moment.
    if (const auto &token = _store.accessToken())
        request.headers.insert("Authorization", "Bearer " + token->toUtf8());
    QNetworkRequest http(_url(request));
    http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    for (auto it = request.headers.begin(); it != request.headers.end(); ++it)
        http.setRawHeader(it.key(), it.value());
    const QByteArray body = request.body ? bodyText(*request.body) : QByteArray();
    ApiAnswer answer = co_await perform(_http, http, request.method, body, _timeouts,
                                        request.followRedirects ? Redirects::SameOrigin : Redirects::Manual);
    answer.body = decodeBody(answer.bytes);

    // After the answer: one renewal for a 401 that is not itself about signing in and not a retry.
    const QVariant retried = request.extra.value(QStringLiteral("__retried"));
    const bool isRetry = retried.typeId() == QMetaType::Bool && retried.toBool();
    if (answer.status == 401 && !_isAuthEndpoint(request) && !isRetry) {
        std::optional<ApiAnswer> replacement = co_await _handle401(request);
        if (replacement)
            co_return std::move(*replacement);
    }
    co_return answer;
}

QCoro::Task<ApiAnswer> ApiClient::_run(ApiRequest request)
{
    try {
        co_return co_await _send(std::move(request));
    } catch (const TransportError &) {
        throw NetworkException();
    }
}

void ApiClient::_ensureOk(const ApiAnswer &answer) const
{
    const int status = answer.status;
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

QCoro::Task<void> ApiClient::forEachPage(QString path, ApiQuery query, PageReader onPage)
{
    int page = 1;
    while (true) {
        ApiRequest r;
        r.path = path;
        r.query = query;
        r.query.insert(QStringLiteral("page"), QString::number(page));
        r.query.insert(QStringLiteral("limit"), QString::number(kPageLimit));
        const ApiAnswer answer = co_await _run(std::move(r));
        _ensureOk(answer);
        const QJsonValue items =
            answer.body.isObject() ? answer.body.toObject().value(QLatin1String("data")) : answer.body;
        if (!items.isArray())
            break;
        const QJsonArray pageItems = items.toArray();
        onPage(pageItems);

        std::optional<double> totalPages;
        if (answer.body.isObject()) {
            const QJsonValue meta = answer.body.toObject().value(QLatin1String("meta"));
            if (meta.isObject()) {
                const QJsonValue total = meta.toObject().value(QLatin1String("totalPages"));
                if (total.isDouble())
                    totalPages = total.toDouble();
                else if (!total.isNull() && !total.isUndefined())
                    throw FormatError(QStringLiteral("\"totalPages\" is not a number"));
            }
        }
        const bool goOn = totalPages ? page < *totalPages : pageItems.size() >= kPageLimit;
        if (!goOn || ++page > kMaxPages)
            break;
    }
}

QCoro::Task<QByteArray> ApiClient::getBytes(QString path, ApiQuery query)
{
    ApiRequest r;
    r.path = std::move(path);
    r.query = std::move(query);
    r.followRedirects = false;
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
    const ApiAnswer answer =
        co_await perform(fresh, QNetworkRequest(url), "GET", {}, _redirectTimeouts, Redirects::FollowWebOnly);
    if (answer.status < 200 || answer.status > 299)
        throw TransportError(QNetworkReply::ContentAccessDenied,
                             QStringLiteral("image source answered %1").arg(answer.status), answer.status);
    co_return answer.bytes;
}

QCoro::Task<std::optional<ApiAnswer>> ApiClient::_handle401(ApiRequest request)
{
    QFuture<_RefreshOutcome> refresh = _refreshOnce();
    const _RefreshOutcome outcome = co_await resultOf(std::move(refresh));
    if (outcome == _RefreshOutcome::authRejected) {
        if (onUnauthorized)
            onUnauthorized();
        co_return std::nullopt;
    }
    if (outcome == _RefreshOutcome::transient)
        co_return std::nullopt;
    if (const auto &token = _store.accessToken())
        request.headers.insert("Authorization", "Bearer " + token->toUtf8());
    request.extra.insert(QStringLiteral("__retried"), true);
    co_return co_await _send(std::move(request));
}

QFuture<ApiClient::_RefreshOutcome> ApiClient::_refreshOnce()
{
    if (_refreshing && _inFlightRefresh)
        return *_inFlightRefresh;
    _refreshing = true;
    auto promise = std::make_shared<QPromise<_RefreshOutcome>>();
    promise->start();
    _inFlightRefresh = promise->future();
    const QFuture<_RefreshOutcome> future = *_inFlightRefresh;
    // Runs on its own; every waiter holds the shared future.
    [](QPointer<ApiClient> self, std::shared_ptr<QPromise<_RefreshOutcome>> promise) -> QCoro::Task<void> {
        const _RefreshOutcome outcome = co_await self->_doRefresh();
        if (self) {
            self->_refreshing = false;
            self->_inFlightRefresh.reset();
        }
        promise->addResult(outcome);
        promise->finish();
    }(QPointer<ApiClient>(this), promise);
    return future;
}

QCoro::Task<ApiClient::_RefreshOutcome> ApiClient::_doRefresh()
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
        const ApiAnswer answer = co_await perform(bare, http, "POST", body, _timeouts, Redirects::SameOrigin);
        if (answer.status < 200 || answer.status > 299) {
            rejectedStatus = answer.status;
        } else {
            const QJsonValue data = decodeBody(answer.bytes).toObject().value(QLatin1String("data"));
            const QJsonValue access = data.toObject().value(QLatin1String("accessToken"));
            const QJsonValue renewed = data.toObject().value(QLatin1String("refreshToken"));
            if (!data.isObject() || !access.isString() || !renewed.isString())
                co_return _RefreshOutcome::transient;
            co_await _store.updateTokens(access.toString(), renewed.toString());
            co_return _RefreshOutcome::ok;
        }
    } catch (...) {
        co_return _RefreshOutcome::transient;
    }
    if (rejectedStatus == 401 || rejectedStatus == 403) {
        co_await _store.clear();
        co_return _RefreshOutcome::authRejected;
    }
    co_return _RefreshOutcome::transient;
}

} // namespace tamrik
