#pragma once
// The one client of the back-office service. Every request goes through here: it adds the bearer
// token, turns each outcome into the unwrapped answer, ApiException or NetworkException, renews the
// tokens once on 401 (one refresh shared by all requests of that sign-in that meet it; SignInEnded when
// the sign-in changed or ended first), reads paged lists whole and fetches raw bytes. Created once at start-up over the
// TokenStore; used by the facades and TemplateCache.
#include "core/page_progress.h"
#include "core/request_order.h"
#include "core/request_stop.h"
#include "core/token_store.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

namespace tamrik {

using ApiQuery = QMap<QString, QString>;

// However steadily an answer trickles in, a request ends this long after it started.
inline constexpr std::chrono::milliseconds kApiDeadline = std::chrono::seconds(120);
// A GET whose answer falls silent this long after it began is sent once more on a new connection.
inline constexpr std::chrono::milliseconds kGetStallSilence = std::chrono::seconds(10);

struct ApiTimeouts {
    std::chrono::milliseconds connect;
    std::chrono::milliseconds send;
    std::chrono::milliseconds receive; // the longest silence while the answer comes in
    std::chrono::milliseconds total = kApiDeadline;
    std::chrono::milliseconds getStall = kGetStallSilence; // only when shorter than receive
};

inline constexpr ApiTimeouts kApiTimeouts{std::chrono::seconds(20), std::chrono::seconds(20), std::chrono::seconds(30)};
// The client that fetches an image from where the service redirected.
inline constexpr ApiTimeouts kImageRedirectTimeouts{std::chrono::seconds(15), std::chrono::seconds(20),
                                                    std::chrono::seconds(20)};

// The largest answer read, declared or received; a larger one is refused before the rest is read.
struct ApiLimits {
    qint64 json = 64LL * 1024 * 1024;
    qint64 picture = 16LL * 1024 * 1024; // getBytes, the redirected fetch included
};
inline constexpr int kPageLimit = 100;
inline constexpr int kMaxPages = 200;
// The connections Qt's HTTP/1 client opens to one host: the most requests it sends at once.
inline constexpr int kConnectionsPerHost = 6;
// The most pages of one list asked for at once, when its answers say how many follow: more than Qt sends at
// once, so each connection that comes free has the next page at hand. Those waiting in Qt's queue have not
// started their time-outs (RequestOrder).
inline constexpr int kPagesInFlight = 16;
// How much of an answer Qt reads ahead of the client: past it, Qt stops reading from the connection until
// the client has taken what came, so an answer too large is refused before much more of it is held.
inline constexpr qint64 kAnswerReadAhead = 512 * 1024;

struct ApiRequest {
    QByteArray method = "GET";
    QString path; // below the base URL, "/products"
    ApiQuery query;
    std::optional<QJsonValue> body;
    QHash<QByteArray, QByteArray> headers;
    QVariantMap extra; // kept with the request, never sent ("__retried")
    bool followRedirects = true;
    std::optional<qint64> maxAnswerBytes; // the client's JSON limit when none
    QPointer<RequestStop> stop;           // when set, its stop ends the request
    // The read it belongs to (a list's pages share one); when none, the one readTogether holds, if any.
    std::optional<RequestOrder::Read> read;
};

struct ApiAnswer {
    int status = 0;
    QByteArray bytes;
    QJsonValue body; // decoded JSON; a text when the bytes are not JSON; null when empty
    QByteArray location;
    QUrl url;             // of the request, for resolving a relative location
    bool notJson = false; // the bytes are not JSON; body holds them as text
};

class ApiClient : public QObject
{
    Q_OBJECT
public:
    // The built-in base URL, or TAMRIK_API_BASE_URL when set and not empty.
    static QString defaultBaseUrl();

    explicit ApiClient(TokenStore &store, QObject *parent = nullptr);
    ApiClient(TokenStore &store, const QString &baseUrl, ApiTimeouts timeouts = kApiTimeouts,
              ApiTimeouts redirectTimeouts = kImageRedirectTimeouts, ApiLimits limits = {}, QObject *parent = nullptr);
    ~ApiClient() override;

    QString baseUrl() const { return _baseUrl; }

    // Called when the service refuses to renew the tokens, once per request that waited on it.
    std::function<void()> onUnauthorized;

    // Each completes with the unwrapped answer: an object's "data" (null when it has none), else the body.
    // A 2xx answer whose body is not JSON ("OK") is that text; one that opens as JSON ("{" or "[") and does
    // not parse broke off on the way, and is an AnswerCutShort (a NetworkException).
    QCoro::Task<QJsonValue> getData(QString path, ApiQuery query = {});
    QCoro::Task<QJsonValue> postData(QString path, std::optional<QJsonObject> body = std::nullopt);
    QCoro::Task<QJsonValue> patchData(QString path, std::optional<QJsonObject> body = std::nullopt);
    QCoro::Task<QJsonValue> deleteData(QString path);
    // Every page of a paged list ("page", "limit" 100), at most 200 pages. FormatError for a bad "totalPages"
    // and for a page whose body is not JSON.
    QCoro::Task<QJsonArray> getAll(QString path, ApiQuery query = {});
    // The same pages, each handed to onPage in order as it arrives, so a long list is never held whole as
    // JSON. Once an answer tells how many pages there are, the next ones are asked for ahead, at most
    // kPagesInFlight at once; they are one read (the one readTogether holds, if any), so an office that serves
    // them one at a time in any order keeps every one of them waiting for its answer. An exception of onPage ends the
    // reading and reaches the caller. onProgress, when set, hears after each page how many items were read and, when
    // the answers tell, of how many.
    using PageReader = std::function<void(const QJsonArray &items)>;
    QCoro::Task<void> forEachPage(QString path, ApiQuery query, PageReader onPage, PageProgress onProgress = {});
    // Raw bytes, redirects checked here; failures of the transport come as TransportError.
    QCoro::Task<QByteArray> getBytes(QString path, ApiQuery query = {});

    // While the result is held, the requests made (the lists' later pages too) are one read: an office that
    // serves one at a time, in any order, is seen working through all of them by the answer to any.
    [[nodiscard]] RequestOrder::Together readTogether() { return RequestOrder::Together(_order); }

    // The HTTP client with both hooks but without the status check (sign-out). TransportError when no
    // answer came.
    QCoro::Task<ApiAnswer> send(ApiRequest request);

    // An id as one path segment: "/", "?", "#" and the rest percent-encoded. "." and ".." cannot be
    // carried in a URL at all and throw std::invalid_argument.
    static QString pathSegment(const QString &id);

private:
    enum class _RefreshOutcome { ok, transient, authRejected };

    QCoro::Task<ApiAnswer> _send(ApiRequest request);
    QCoro::Task<ApiAnswer> _run(ApiRequest request);
    QCoro::Task<QJsonValue> _unwrapped(ApiRequest request);
    void _ensureOk(const ApiAnswer &answer) const;
    // SignInEnded when the store's sign-in is no longer signIn, the one the request went out under.
    QCoro::Task<std::optional<ApiAnswer>> _handle401(ApiRequest request, quint64 signIn);
    QFuture<_RefreshOutcome> _refreshOnce();
    QCoro::Task<_RefreshOutcome> _doRefresh(quint64 signIn);
    static bool _isAuthEndpoint(const ApiRequest &request);
    QCoro::Task<QByteArray> _fetchRedirected(QUrl url);
    QUrl _url(const ApiRequest &request) const;

    TokenStore &_store;
    QString _baseUrl;
    ApiTimeouts _timeouts;
    ApiTimeouts _redirectTimeouts;
    ApiLimits _limits;
    RequestOrder _order{kConnectionsPerHost}; // every exchange on _http; outlives it
    QNetworkAccessManager _http;
    bool _refreshing = false;
    std::optional<QFuture<_RefreshOutcome>> _inFlightRefresh;
    quint64 _inFlightSignIn = 0; // the sign-in whose tokens the running refresh renews
};

} // namespace tamrik
