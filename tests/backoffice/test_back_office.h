#pragma once
// The test back office: a real HTTP server on 127.0.0.1 that speaks the service's REST API under /api/v1
// with in-memory records, bearer tokens, a log of every request and faults per path. Tests start one
// in-process; tamrik_backoffice serves the same thing to the demo. Runs on the thread that creates it;
// delays are timers, so the server keeps answering other requests while one waits.
#include "back_office_fault.h"
#include "back_office_router.h"
#include "demo_cashier.h"
#include "logged_request.h"
#include "record_collections.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTcpSocket>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>

class QAbstractHttpServer;
class QHttpServerRequest;

namespace tamrik {

// Which waiting request a serial office takes next: as a queue does, as threads that wait for one lock do (at
// random, from seed), or the one that came last.
enum class SerialPicking { oldest, atRandom, newest };
struct SerialOrder {
    SerialPicking picking = SerialPicking::oldest;
    quint32 seed = 1;
};

class TestBackOffice : public QObject
{
    Q_OBJECT
public:
    enum class Seed { Demo, Empty };

    // Collections that the built-in routes serve.
    static constexpr QLatin1StringView kProducts{"products"};
    static constexpr QLatin1StringView kCategories{"categories"};
    static constexpr QLatin1StringView kWarehouses{"warehouses"};
    static constexpr QLatin1StringView kCustomers{"customers"};
    static constexpr QLatin1StringView kInventory{
        "inventory"}; // {"id","productId","warehouseId","currentQuantity",...}
    static constexpr QLatin1StringView kSales{"sales"};
    static constexpr QLatin1StringView kShifts{"shifts"};
    static constexpr QLatin1StringView kUsers{"users"}; // AppUser JSON; passwords are kept apart
    static constexpr QLatin1StringView kKdsOrders{"kdsOrders"};
    static constexpr QLatin1StringView kReturns{"returns"};
    static constexpr QLatin1StringView kFollowUps{"followups"}; // the CRM kinds, named as in their paths
    static constexpr QLatin1StringView kAppointments{"appointments"};
    static constexpr QLatin1StringView kMemberships{"memberships"};
    static constexpr QLatin1StringView kLeads{"leads"};
    static constexpr QLatin1StringView kEInvoiceSubmissions{"einvoiceSubmissions"};
    static constexpr QLatin1StringView kEInvoices{"einvoices"};

    // Single objects that routes serve whole.
    static constexpr QLatin1StringView kEInvoiceStatusDoc{"einvoicingStatus"};
    static constexpr QLatin1StringView kPrintTemplatesDoc{"printTemplates"}; // {"version","tax_html","normal_html"}
    static constexpr QLatin1StringView kUpdateFeedDoc{"updateFeed"};         // served at /downloads/latest.json

    // A manager of the seed, who may not sign in at the till (the seed's cashier is in demo_cashier.h).
    static constexpr QLatin1StringView kDemoManagerIdentifier{"manager@tamrik.test"};
    static constexpr QLatin1StringView kDemoManagerPassword{"manager123"};

    static constexpr int kDefaultPageLimit = 20; // when a paged request names no "limit"
    static constexpr int kMaxPageLimit = 1000;

    explicit TestBackOffice(Seed seed = Seed::Demo, QObject *parent = nullptr);
    ~TestBackOffice() override;

    // Listens on 127.0.0.1 only; port 0 picks a free one. False when the port cannot be bound.
    bool start(quint16 port = 0);
    void stop();
    bool isRunning() const;
    quint16 port() const { return _port; }
    QString origin() const;  // "http://127.0.0.1:<port>"
    QString baseUrl() const; // origin() + "/api/v1"

    // Add or replace routes (tests may override one route for a case).
    BackOfficeRouter &router() { return _router; }

    // --- records -----------------------------------------------------------------------------------
    void seedDemo();
    void seedEInvoices();     // one invoice and one submission of each ZATCA status
    void seedKitchenOrders(); // open orders of both branches, minutes old by the server's clock
    void seedShiftHistory();  // yesterday's closed shift of the demo cashier and a return
    // Adds count generated products with Arabic names (ids "bulk-<n>"), each stocked in the demo's main
    // branch, so a test or the demo can sell from a supermarket-sized catalog.
    void addBulkProducts(int count);
    void clearData(); // every collection, settings and modules emptied; users kept
    QJsonArray collection(const QString &name) const { return _collections.value(name); }
    void setCollection(const QString &name, const QJsonArray &items) { _collections.insert(name, items); }
    // For changes in place to many records at once (a sale lowering stock), without copying the collection.
    QJsonArray &editCollection(const QString &name) { return _collections.edit(name); }
    // Appends the record; gives it an "id" (prefix-N) when it has none. Returns the stored record.
    QJsonObject addRecord(const QString &name, QJsonObject record, const QString &idPrefix = {});
    std::optional<QJsonObject> record(const QString &name, const QString &id) const;
    // Moves on at every change of the records, so a route may keep what it made from them until then.
    quint64 recordsRevision() const { return _collections.revision(); }
    // The first record whose field has that value (numbers compared as record() compares ids).
    std::optional<QJsonObject> recordWhere(const QString &name, const QString &field, const QString &value) const;
    // Merges the fields of patch into the record; false when there is none with that id.
    bool updateRecord(const QString &name, const QString &id, const QJsonObject &patch);
    bool removeRecord(const QString &name, const QString &id);
    QString newId(const QString &prefix);

    // The "data" object of GET /settings: {"company": {...}, "saleFields": {"fields": [...]}}.
    QJsonObject settings() const { return _settings; }
    void setSettings(const QJsonObject &settings) { _settings = settings; }
    QJsonObject modules() const { return _modules; }
    void setModules(const QJsonObject &modules) { _modules = modules; }
    // None when never set (its route then answers 404).
    std::optional<QJsonObject> document(const QString &name) const;
    void setDocument(const QString &name, const QJsonObject &doc) { _documents.insert(name, doc); }
    void removeDocument(const QString &name) { _documents.remove(name); }

    // The server's "now" (sale and shift stamps); tests may pin it.
    QDateTime now() const { return _clock ? _clock() : QDateTime::currentDateTimeUtc(); }
    void setClock(std::function<QDateTime()> clock) { _clock = std::move(clock); }

    // --- sign-in -----------------------------------------------------------------------------------
    struct Tokens {
        QString accessToken;
        QString refreshToken;
    };
    // Adds a user who signs in with its "email" or "phone" and the password.
    void addUser(const QJsonObject &userJson, const QString &password);
    std::optional<QJsonObject> userByIdentifier(const QString &identifier) const;
    bool checkPassword(const QString &userId, const QString &password) const;
    Tokens issueTokens(const QString &userId);
    // The user of a valid access token, else none.
    std::optional<QString> userForAccessToken(const QString &token) const;
    std::optional<QString> userForRefreshToken(const QString &token) const;
    void revokeTokensOf(const QString &accessToken);
    void revokeRefreshToken(const QString &refreshToken) { _refreshTokens.remove(refreshToken); }
    // The tokens issued so far stop working; refreshed ones work.
    void expireAccessTokens();
    // While on, every access token, new ones included, is refused as expired.
    void setAccessTokensExpired(bool expired) { _allAccessExpired = expired; }
    // Every refresh token issued so far is refused (the refresh answers 401).
    void revokeRefreshTokens() { _refreshTokens.clear(); }
    // Off: routes answer without a bearer token (their user is the first cashier).
    void setAuthRequired(bool required) { _authRequired = required; }
    bool authRequired() const { return _authRequired; }
    QString defaultUserId() const;

    // --- paging ------------------------------------------------------------------------------------
    // Off: paged answers carry no "meta" (the client then reads on after full pages).
    void setPagingMeta(bool withMeta) { _pagingMeta = withMeta; }
    // {"data": items of the page, "meta": {"page","limit","total","totalPages"}} from "page" and "limit".
    // view, when given, turns each item of the page (only) into what is served.
    BackOfficeReply paged(const BackOfficeRequest &request, const QJsonArray &items,
                          const std::function<QJsonValue(const QJsonValue &)> &view = {}) const;

    // --- images ------------------------------------------------------------------------------------
    // On: GET /products/{id}/image answers 302 to a public URL outside /api/v1 that serves the bytes.
    void setImageRedirects(bool on) { _imageRedirects = on; }
    bool imageRedirects() const { return _imageRedirects; }
    // Given: every product picture is these bytes of that type instead of its own PNG.
    void setProductPicture(const QByteArray &bytes, const QByteArray &type) { _productPicture = {bytes, type}; }
    std::optional<std::pair<QByteArray, QByteArray>> productPicture() const { return _productPicture; }

    // --- faults ------------------------------------------------------------------------------------
    // pathPattern is a route pattern below /api/v1 ("/sales/sync", "/products/:id", "*"), matched for any
    // method or the one given. The last fault set for a path wins.
    void setFault(const QString &pathPattern, const BackOfficeFault &fault);
    void setFault(const QByteArray &method, const QString &pathPattern, const BackOfficeFault &fault);
    void clearFault(const QString &pathPattern);
    void clearFaults() { _faults.clear(); }

    // --- pace --------------------------------------------------------------------------------------
    enum class Connections { keptAlive, closedAfterEachAnswer };
    using Picking = SerialPicking;
    using SerialOrder = tamrik::SerialOrder;
    // On (above zero): a back office that serves one request at a time, each taking perRequest: when it is
    // free it takes one of the requests waiting (one that came while it was free at once), and its answer goes
    // out perRequest later. closedAfterEachAnswer: every answer says "Connection: close" and the connection
    // closes after it.
    void setSerial(std::chrono::milliseconds perRequest, Connections connections = Connections::keptAlive,
                   SerialOrder order = {})
    {
        setSerial(QList<std::chrono::milliseconds>{perRequest}, connections, order);
    }
    // The same, the n-th request served taking paces[n % size] (a pace that varies from request to request).
    void setSerial(QList<std::chrono::milliseconds> paces, Connections connections = Connections::keptAlive,
                   SerialOrder order = {});
    // Every sale of a sync batch taken as it comes, with nothing kept of it (long syncs measured alone).
    void takeSyncedSalesUnkept();

    // --- request log -------------------------------------------------------------------------------
    QList<LoggedRequest> requests() const { return _log; }
    // Requests whose method (empty: any) and path match.
    QList<LoggedRequest> requests(const QByteArray &method, const QString &pathPattern) const;
    int requestCount(const QByteArray &method, const QString &pathPattern) const;
    void clearRequests() { _log.clear(); }

signals:
    void requestReceived(const tamrik::LoggedRequest &request);

private:
    friend class BackOfficeHttpFrontend;
    void handle(const QHttpServerRequest &request, QTcpSocket *socket);
    BackOfficeReply route(const LoggedRequest &entry, bool underBase);
    std::optional<BackOfficeFault> takeFault(const LoggedRequest &entry, bool underBase);
    // Queues the answer of a serial office, or sends it after delayMs.
    void answerAfter(int delayMs, QTcpSocket *socket, std::function<void()> deliver);
    void serveNextWaiting();

    struct FaultEntry {
        QByteArray method;
        QString pattern;
        BackOfficeFault fault;
    };

    std::unique_ptr<QAbstractHttpServer> _server;
    quint16 _port = 0;
    BackOfficeRouter _router;
    RecordCollections _collections;
    QJsonObject _settings;
    QJsonObject _modules;
    QHash<QString, QJsonObject> _documents;
    QHash<QString, QString> _passwords;     // user id -> password
    QHash<QString, QString> _accessTokens;  // token -> user id
    QHash<QString, QString> _refreshTokens; // token -> user id
    QHash<QString, QString> _pairs;         // access -> refresh, for logout
    QSet<QString> _expiredAccess;
    bool _allAccessExpired = false;
    bool _authRequired = true;
    bool _pagingMeta = true;
    bool _imageRedirects = false;
    std::optional<std::pair<QByteArray, QByteArray>> _productPicture;
    QList<FaultEntry> _faults;
    QList<LoggedRequest> _log;
    int _idCounter = 0;
    int _tokenCounter = 0;
    std::function<QDateTime()> _clock;
    struct WaitingAnswer {
        QPointer<QTcpSocket> socket;
        int delayMs; // after its turn
        std::function<void()> deliver;
    };
    QList<std::chrono::milliseconds> _serialPaces;
    qsizetype _serialServed = 0;
    Connections _connections = Connections::keptAlive;
    Picking _picking = Picking::oldest;
    std::mt19937 _picks;
    QList<WaitingAnswer> _waitingAnswers;
    bool _serving = false;
};

} // namespace tamrik
