#pragma once
// The observable state of one cashier's sign-in: catalog, stock of the default branch, customers,
// shift and the offline queue counters, and the only road from the screens to the back office.
// The UI root makes one per sign-in with create() and drops it at sign-out after dispose(); running
// tasks keep the object alive until they end, notify nobody once it is disposed, and start no further
// sync, refresh or shift request then.
#include "core/change_notifier.h"
#include "core/clock.h"
#include "models/cart_line.h"
#include "models/category.h"
#include "models/company.h"
#include "models/customer.h"
#include "models/dashboard_summary.h"
#include "models/membership_wallet.h"
#include "models/pay_method.h"
#include "models/pending_sale.h"
#include "models/pos_shift.h"
#include "models/product.h"
#include "models/sale.h"
#include "models/sale_field.h"
#include "models/warehouse.h"
#include "state/catalog_progress.h"
#include "state/checkout_result.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tamrik {

class CartState;
class CatalogService;
class Connectivity2;
class LocalStore;
class OnlineStream;
class PosPrinting;
class SalesService;
class ShiftService;

struct CheckoutOptions {
    std::optional<double> cashAmount;
    std::optional<CustomFields> customFields;
    std::optional<QString> customerId;
    std::optional<QString> customerPhone;
    double changeDue = 0;
    std::optional<double> membershipAmount;
    std::optional<QString> membershipId;
    PayMethod method = PayMethod::cash;
    std::optional<QString> orderType;
    std::optional<double> paidAmount;
    bool sendToKitchen = false;
    std::optional<QString> tableNumber;
    std::optional<QString> warehouseId;
};

// A refused checkout: text() is "Exception: <message>"; the checkout page strips the prefix.
class CheckoutError : public std::exception
{
public:
    explicit CheckoutError(QString message);
    QString message() const { return _message; }
    QString text() const { return QStringLiteral("Exception: ") + _message; }
    const char *what() const noexcept override { return _what.c_str(); }

private:
    QString _message;
    std::string _what;
};

// A checkout that cannot start at all (no branch): text() is "Bad state: <message>".
class CheckoutStateError : public std::exception
{
public:
    explicit CheckoutStateError(QString message);
    QString message() const { return _message; }
    QString text() const { return QStringLiteral("Bad state: ") + _message; }
    const char *what() const noexcept override { return _what.c_str(); }

private:
    QString _message;
    std::string _what;
};

struct OfflineDrawer {
    double cash = 0;
    int count = 0;
};

class PosController : public ChangeNotifier, public std::enable_shared_from_this<PosController>
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTimerPeriod{30000};

    struct Services {
        CatalogService *catalog = nullptr;
        Connectivity2 *connectivity = nullptr;
        PosPrinting *printer = nullptr;
        SalesService *sales = nullptr;
        ShiftService *shifts = nullptr;
        LocalStore *store = nullptr;
    };
    struct Options {
        std::chrono::milliseconds timerPeriod = kTimerPeriod;
        const Clock *clock = nullptr;  // the system clock when none
        std::function<QString()> uuid; // version-4 UUIDs when none
    };

    static std::shared_ptr<PosController> create(Services services, Options options);
    static std::shared_ptr<PosController> create(Services services) { return create(services, Options{}); }
    ~PosController() override;

    // Cancels the timer and the connectivity subscription; no notification afterwards.
    void dispose() override;

    // --- state read by the screens -----------------------------------------------------------------
    const QList<Product> &products() const { return _products; }
    const QList<Category> &categories() const { return _categories; }
    const QList<Warehouse> &warehouses() const { return _warehouses; }
    const QList<Customer> &customers() const { return _customers; }
    const std::optional<Company> &company() const { return _company; }
    const QList<SaleField> &saleFields() const { return _saleFields; }
    const QMap<QString, bool> &modules() const { return _modules; }
    const std::optional<DashboardSummary> &dashboard() const { return _dashboard; }
    const std::optional<PosShift> &shift() const { return _shift; }
    bool catalogLoaded() const { return _catalogLoaded; }
    bool online() const { return _online; }
    const std::optional<QString> &loadError() const { return _loadError; }
    int pendingCount() const { return _pendingCount; }
    int failedCount() const { return _failedCount; }
    bool shiftBusy() const { return _shiftBusy; }
    bool loading() const { return _loading; }
    bool syncing() const { return _syncing; }
    // How far the running catalog refresh has read the products.
    const CatalogProgress &catalogProgress() const { return _catalogProgress; }

    // --- catalog, stock and refresh ----------------------------------------------------------------
    QCoro::Task<void> init();
    QCoro::Task<void> refresh();
    QCoro::Task<bool> ensureModifiers(Product product);
    QCoro::Task<std::optional<Product>> lookupProduct(QString code);
    std::optional<Warehouse> defaultWarehouse() const;
    bool soldOut(const Product &product) const;
    // Moves on whenever soldOut may answer otherwise (stock, catalog or business type), so a screen can
    // keep its answers until then.
    quint64 soldOutRevision() const { return _soldOutRevision; }
    double sellableCap(const Product &product) const;
    // The cap bound to this controller, for CartState::setSellableCap; harmless after the controller is gone.
    std::function<double(const Product &)> sellableCapFn();
    bool printerIsNative() const;
    bool isA4Format() const;
    const QHash<QString, double> &stock() const { return _stock; }

    // --- checkout ----------------------------------------------------------------------------------
    // Throws CheckoutStateError (no branch), CheckoutError (over stock, refused by the service) or, when the
    // service did not take the sale and the queue cannot either, the queue write's failure. The same ticket
    // tried again then goes under the same client reference, so a sale the service did store is not doubled;
    // another ticket, or this one once emptied, gets a reference of its own.
    QCoro::Task<CheckoutResult> checkout(const CartState &cart, CheckoutOptions options);

    // --- offline queue -----------------------------------------------------------------------------
    QCoro::Task<void> syncNow();
    QCoro::Task<QList<PendingSale>> failedSales();
    QCoro::Task<void> retryFailedSales();
    QCoro::Task<void> dismissFailedSale(QString id);

    // --- shifts --------------------------------------------------------------------------------------
    QCoro::Task<void> loadShift();
    // Each completes with none on success, else the error text to show.
    QCoro::Task<std::optional<QString>> openShift(double openingFloat);
    QCoro::Task<std::optional<QString>> closeShift(double countedCash);
    QCoro::Task<OfflineDrawer> pendingOfflineDrawer();

    // --- sales history, customers and back-office delegates ------------------------------------------
    QCoro::Task<QList<Sale>> recentSales();
    QCoro::Task<Sale> saleById(QString id);
    QCoro::Task<Customer> createCustomer(QJsonObject body);
    QCoro::Task<Customer> updateCustomer(QString id, QJsonObject body);
    QCoro::Task<void> removeCustomer(QString id);

    QCoro::Task<QList<QJsonObject>> crmList(QString kind);
    QCoro::Task<QList<QJsonObject>> kdsOrders();
    QCoro::Task<void> setKdsOrderStatus(QString orderId, QString status);
    QCoro::Task<void> createAppointment(QJsonObject body);
    QCoro::Task<void> createFollowUp(QJsonObject body);
    QCoro::Task<void> completeFollowUp(QString id);
    QCoro::Task<void> createLead(QJsonObject body);
    QCoro::Task<void> updateLead(QString id, QJsonObject body);
    QCoro::Task<void> convertLead(QString id);
    QCoro::Task<void> createMembership(QJsonObject body);
    QCoro::Task<void> topupMembership(QString id, double creditedAmount, double paidAmount);
    QCoro::Task<std::optional<MembershipWallet>> activeMembership(QString customerId);
    QCoro::Task<void> createReturn(QString saleId, QJsonArray items);
    QCoro::Task<QList<QJsonObject>> returnableItems(QString saleId);
    QCoro::Task<QList<QJsonObject>> returnsList();
    QCoro::Task<QJsonObject> eInvoiceStatus();
    QCoro::Task<QList<QJsonObject>> eInvoiceSubmissions();
    QCoro::Task<QList<QJsonObject>> eInvoices();
    QCoro::Task<QList<QJsonObject>> stockLevels();
    QCoro::Task<QList<PosShift>> shiftsHistory();
    QCoro::Task<QByteArray> productImage(QString productId, std::optional<QString> updatedAt);
    QCoro::Task<std::optional<QByteArray>> renderInvoicePdf(ReceiptData data);
    QCoro::Task<bool> printReceipt(ReceiptData data);
    QCoro::Task<bool> reprintA4Dispatch(ReceiptData data);

    static std::optional<QString> _orderTypeLabelAr(const std::optional<QString> &orderType);

private:
    friend struct PosControllerProbe; // benchmarks set held state directly
    struct Passkey {
    };

public:
    PosController(Passkey, Services services, Options options);

private:
    bool _isGoods() const;
    // The store is still on this controller's cashier: once another has signed in, nothing of this one's is
    // written there.
    bool _ownsStore() const;
    bool _stockLoaded() const { return !_stock.isEmpty(); }
    QDateTime _now() const;
    QString _newUuid() const;

    void _onTimer();
    QCoro::Task<void> _timerTick();
    QCoro::Task<void> _onReconnect();
    void _apply(QList<Product> products, QList<Category> categories, QList<Warehouse> warehouses,
                std::optional<Company> company);
    QCoro::Task<void> _prefetchModifiers();
    QCoro::Task<void> _reapplyPendingStock();
    QCoro::Task<void> _saveCatalog();

    QCoro::Task<Sale> _queueForRetry(QString clientRef, QJsonObject payload, bool networkFailure, double subtotal,
                                     double taxAmount, double total);
    void _consumeStock(const QList<CartLine> &lines);
    QCoro::Task<void> _printKitchenTicketQuietly(Sale sale, QList<ReceiptLine> lines, std::optional<QString> orderType,
                                                 std::optional<QString> tableNumber);
    QCoro::Task<bool> _thermalJob(ReceiptData receipt, bool drawer, Sale sale, std::optional<QString> orderType,
                                  std::optional<QString> tableNumber);
    void _startSyncDetached();
    void _keepTicketRef(const CartState &cart, const QString &clientRef);
    void _dropTicketRef(const CartState *cart);

    QCoro::Task<void> _syncNow();
    QCoro::Task<void> _flushQueue();
    QCoro::Task<void> _bumpAndDeadLetter(QSet<QString> ids, int limit);

    QCoro::Task<void> _dropQueuedFailedSales(QList<PendingSale> queue, QList<PendingSale> failed);
    QCoro::Task<void> _reconcileShift();
    QCoro::Task<void> _repointQueuedSales(QString fromShiftId, QString toShiftId);

    QString _storeName() const;

    CatalogService *_catalog;
    SalesService *_sales;
    ShiftService *_shifts;
    LocalStore *_store;
    QString _storeScope; // the cashier's scope the store had when this controller was made
    PosPrinting *_printer;
    Connectivity2 *_connectivity;
    Options _options;
    std::unique_ptr<OnlineStream> _onlineSub;
    std::unique_ptr<QTimer> _timer;

    QList<Product> _products;
    QList<Category> _categories;
    QList<Warehouse> _warehouses;
    QList<Customer> _customers;
    std::optional<Company> _company;
    QList<SaleField> _saleFields;
    QHash<QString, double> _stock;
    quint64 _soldOutRevision = 0;
    QMap<QString, bool> _modules;
    std::optional<DashboardSummary> _dashboard;
    std::optional<PosShift> _shift;
    bool _shiftBusy = false;
    bool _catalogLoaded = false;
    bool _loading = false;
    CatalogProgress _catalogProgress;
    bool _online = true;
    std::optional<QString> _loadError;
    int _pendingCount = 0;
    int _failedCount = 0;
    bool _reconnecting = false;
    bool _reconciling = false;
    bool _prefetching = false;
    bool _syncing = false;
    bool _oneSalePerRequest = false;
    // Tickets whose sale was posted and then could not be queued, the service maybe holding it: the client
    // reference that ticket's next try goes under, until it is emptied or goes.
    struct UnsettledTicket {
        QString clientRef;
        QMetaObject::Connection emptied;
        QMetaObject::Connection gone;
    };
    QHash<const CartState *, UnsettledTicket> _unsettledTickets;
};

} // namespace tamrik
