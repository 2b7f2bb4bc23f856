// The controller's start, timer, connectivity reaction, catalog refresh, modifier prefetch and the
// local stock bookkeeping. Checkout, sync, shifts and delegates live in the pos_controller_*.cpp files.
#include "state/pos_controller.h"

#include "core/connectivity.h"
#include "core/detached_task.h"
#include "core/local_store.h"
#include "engine/log.h"
#include "l10n/app_localizations.h"
#include "printing/template_cache.h"
#include "services/catalog_service.h"
#include "state/pos_printing.h"
#include "state/pos_stock.h"

#include <QJsonArray>
#include <QUuid>

#include <cmath>
#include <limits>

namespace tamrik {

namespace {
const QString kInitArea = QStringLiteral("[POS init]");
const QString kPosArea = QStringLiteral("[POS]");

QString errorText(const std::exception_ptr &error)
{
    return exceptionText(error);
}
} // namespace

// text() reads _message, which is declared before _what and so is already set here. The stored
// copy keeps the pointer that what() returns valid for as long as the exception lives.
CheckoutError::CheckoutError(QString message) : _message(std::move(message)), _what(text().toStdString()) {}
CheckoutStateError::CheckoutStateError(QString message) : _message(std::move(message)), _what(text().toStdString()) {}

// Passkey is private, so outside code has to come through here, while make_shared can still reach
// the public constructor. The shared ownership made here is what shared_from_this() and
// weak_from_this() rely on later.
std::shared_ptr<PosController> PosController::create(Services services, Options options)
{
    return std::make_shared<PosController>(Passkey{}, services, std::move(options));
}

PosController::PosController(Passkey, Services services, Options options)
    : _catalog(services.catalog), _sales(services.sales), _shifts(services.shifts), _store(services.store),
      _printer(services.printer), _connectivity(services.connectivity), _options(std::move(options))
{
    // Taken once at construction; _ownsStore() compares it with the store's current scope before a
    // write.
    if (_store)
        _storeScope = _store->scope();
}

PosController::~PosController() = default;

void PosController::dispose()
{
    // The online stream and the timer go before the base is disposed, so neither can start new
    // work afterwards. A task that is already suspended isn't cancelled; it finds out through
    // isDisposed() when it resumes.
    _onlineSub.reset();
    if (_timer) {
        _timer->stop();
        _timer.reset();
    }
    _catalogProgress.dispose();
    ChangeNotifier::dispose();
}

QDateTime PosController::_now() const
{
    return (_options.clock ? *_options.clock : Clock::system()).now();
}

QString PosController::_newUuid() const
{
    return _options.uuid ? _options.uuid() : QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool PosController::_ownsStore() const
{
    return _store && _store->scope() == _storeScope;
}

// A missing company or an empty business type counts as goods, so the stock rules apply until a
// catalog names another type.
bool PosController::_isGoods() const
{
    return !_company || _company->businessType.isEmpty() || _company->businessType == QStringLiteral("goods");
}

// The first warehouse marked as default wins, else the first in the list; the result is empty only
// when there are no warehouses.
std::optional<Warehouse> PosController::defaultWarehouse() const
{
    for (const Warehouse &w : _warehouses) {
        if (w.isDefault)
            return w;
    }
    if (_warehouses.isEmpty())
        return std::nullopt;
    return _warehouses.first();
}

bool PosController::soldOut(const Product &product) const
{
    // An empty map means that stock isn't known yet, not that everything is gone. Once it is
    // known, levels of 0 and -2 are sold out while 0.5 still sells.
    if (!_stockLoaded() || !_isGoods() || !product.trackInventory)
        return false;
    // A product that the branch's stock answer did not list is never compared with stock.
    const auto it = _stock.constFind(product.id);
    return it != _stock.constEnd() && it.value() <= 0;
}

// Infinity stands for no limit. A known level is returned as it is, so the cap can be zero or
// negative, for instance after queued sales have been taken off.
double PosController::sellableCap(const Product &product) const
{
    const auto it = _stock.constFind(product.id);
    if (!_isGoods() || !product.trackInventory || it == _stock.constEnd())
        return std::numeric_limits<double>::infinity();
    return it.value();
}

std::function<double(const Product &)> PosController::sellableCapFn()
{
    // Held weakly so that a cart keeping this function doesn't prolong the controller's life.
    std::weak_ptr<PosController> weak = weak_from_this();
    return [weak](const Product &product) {
        const auto self = weak.lock();
        return self ? self->sellableCap(product) : std::numeric_limits<double>::infinity();
    };
}

bool PosController::printerIsNative() const
{
    return !_printer || _printer->isNative();
}

bool PosController::isA4Format() const
{
    return _printer && _printer->settings().format == PrintFormat::a4;
}

QString PosController::_storeName() const
{
    if (_company && !_company->name.isEmpty())
        return _company->name;
    return QStringLiteral("تمريك");
}

// ---------------------------------------------------------------------------------------------------
// Start, timer and reconnection

// A sale moved to the failed list is added there before it leaves the queue: a power cut in between leaves
// it in both, and it was refused, so the failed list keeps it.
QCoro::Task<void> PosController::_dropQueuedFailedSales(QList<PendingSale> queue, QList<PendingSale> failed)
{
    // Keeps the controller alive across the awaits below, even if its last outside owner lets go
    // meanwhile. The other coroutines here do the same.
    const auto keep = shared_from_this();
    QSet<QString> failedIds;
    for (const PendingSale &sale : failed)
        failedIds.insert(sale.id);
    QSet<QString> both;
    QStringList named;
    for (const PendingSale &sale : queue) {
        // The second test stops an id that is queued twice from being named twice: a queue of s1,
        // s2, s2 against a failed list of s2, s3 gives just s2.
        if (failedIds.contains(sale.id) && !both.contains(sale.id)) {
            both.insert(sale.id);
            named.append(sale.id);
        }
    }
    if (both.isEmpty())
        co_return;
    try {
        co_await _store->removeIds(both);
        // Counted from a fresh read instead of by subtraction, since the queue may have changed
        // while the removal was awaited.
        _pendingCount = int((co_await _store->loadQueue()).size());
        logLine(kInitArea +
                QStringLiteral(" %1 sale(s) in the queue and the failed list, kept in the failed list only: %2")
                    .arg(both.size())
                    .arg(named.join(QStringLiteral(", "))));
    } catch (...) {
        logLine(kInitArea + QStringLiteral(" removing failed sales from the queue failed (ignored): ") +
                errorText(std::current_exception()));
    }
}

// Shows what the store holds before asking the service, so the program can sell from the cached
// catalog while the network is slow or absent. Each local read has its own catch: an unreadable
// part is logged and the rest still loads. The stream and timer start after the local state is in
// place, and the network steps come last.
QCoro::Task<void> PosController::init()
{
    const auto keep = shared_from_this();
    if (globalTemplateCache)
        startDetached(globalTemplateCache->sync());

    try {
        const std::optional<CachedCatalog> cached = co_await _store->loadCatalog();
        // A cache without products is passed over, which leaves _catalogLoaded false, so a failed
        // refresh then reports a load error instead of showing an empty grid.
        if (cached && !cached->products.isEmpty()) {
            _apply(cached->products, cached->categories, cached->warehouses, cached->company);
            const auto stock = co_await _store->loadStock();
            if (!stock.isEmpty()) {
                _stock.clear();
                for (auto it = stock.cbegin(); it != stock.cend(); ++it)
                    _stock.insert(it.key(), it.value());
                ++_soldOutRevision;
            }
            _catalogLoaded = true;
            notifyListeners();
        }
    } catch (...) {
        logLine(kInitArea + QStringLiteral(" catalog cache load failed (ignored): ") +
                errorText(std::current_exception()));
    }

    // Stays unset when the read fails, which differs from an empty queue. The two lists are
    // compared further down only if both were really read.
    std::optional<QList<PendingSale>> queue;
    try {
        queue = co_await _store->loadQueue();
        _pendingCount = int(queue->size());
    } catch (...) {
        logLine(kInitArea + QStringLiteral(" queue load failed (ignored): ") + errorText(std::current_exception()));
    }
    std::optional<QList<PendingSale>> failed;
    try {
        failed = co_await _store->loadFailed();
        _failedCount = int(failed->size());
    } catch (...) {
        logLine(kInitArea + QStringLiteral(" failed-store load failed (ignored): ") +
                errorText(std::current_exception()));
    }
    if (queue && failed)
        co_await _dropQueuedFailedSales(*queue, *failed);
    try {
        _shift = co_await _store->loadLocalShift();
    } catch (...) {
        logLine(kInitArea + QStringLiteral(" local shift load failed (ignored): ") +
                errorText(std::current_exception()));
    }
    try {
        _online = co_await _connectivity->isOnline();
    } catch (...) {
        logLine(kInitArea + QStringLiteral(" connectivity probe failed (assuming online): ") +
                errorText(std::current_exception()));
        _online = true;
    }
    // dispose() may have run during the awaits above. A stream and timer created after it would
    // keep running with nothing left to stop them.
    if (isDisposed())
        co_return;

    _onlineSub = _connectivity->onlineChanges();
    connect(_onlineSub.get(), &OnlineStream::onlineChanged, this, [this](bool online) {
        _online = online;
        notifyListeners();
        if (online)
            startDetached([keep = shared_from_this()] { return keep->_onReconnect(); }, kUncaughtPrefix);
    });
    _timer = std::make_unique<QTimer>();
    _timer->setInterval(_options.timerPeriod);
    connect(_timer.get(), &QTimer::timeout, this, &PosController::_onTimer);
    _timer->start();

    // These run one after another. refresh() keeps its own failures inside, so an unreachable
    // service doesn't stop the later steps from being tried.
    co_await refresh();
    co_await _reconcileShift();
    co_await _syncNow();
    co_await loadShift();
}

void PosController::_onTimer()
{
    if (_syncing || isDisposed())
        return;
    // A tick has work only when sales are waiting or the held shift is marked offline; otherwise
    // not even the probe is made.
    if (_pendingCount <= 0 && !(_shift && _shift->offline))
        return;
    startDetached([keep = shared_from_this()] { return keep->_timerTick(); }, kUncaughtPrefix);
}

QCoro::Task<void> PosController::_timerTick()
{
    const auto keep = shared_from_this();
    bool online = true;
    try {
        online = co_await _connectivity->isOnline();
    } catch (...) {
        online = true; // a failed probe counts as online
    }
    // Checked again because the controller can be disposed while the probe is awaited.
    if (online && !isDisposed())
        co_await _onReconnect();
}

QCoro::Task<void> PosController::_onReconnect()
{
    const auto keep = shared_from_this();
    // The timer and the online signal can both lead here. A second call while one runs is dropped,
    // not put off until later.
    if (_reconnecting)
        co_return;
    _reconnecting = true;
    try {
        co_await _reconcileShift();
        co_await _syncNow();
        // Comes after the sync so that the stock figures are requested once the attempt to send
        // queued sales has ended.
        co_await refresh();
    } catch (...) {
        // Reset on the failing path too; left set, it would turn away later reconnects for the
        // rest of the sign-in.
        _reconnecting = false;
        throw;
    }
    _reconnecting = false;
}

// ---------------------------------------------------------------------------------------------------
// Catalog refresh

void PosController::_apply(QList<Product> products, QList<Category> categories, QList<Warehouse> warehouses,
                           std::optional<Company> company)
{
    // Has to run while _products still holds the old list, because it works on the old and the new
    // products together.
    carryModifierGroups(_products, products);
    _products = std::move(products);
    ++_soldOutRevision;
    _categories = std::move(categories);
    _warehouses = std::move(warehouses);
    // An answer without a company leaves the held one in place.
    if (!company)
        return;
    const auto hasText = [](const std::optional<QString> &s) { return s && !s->isEmpty(); };
    // A new company without an image doesn't wipe the one already held, and logo and stamp are
    // judged apart. With logo A and stamp B held, an answer with logo C and no stamp ends as C and
    // B.
    const bool keepLogo = !hasText(company->logoImage) && _company && hasText(_company->logoImage);
    const bool keepStamp = !hasText(company->stampImage) && _company && hasText(_company->stampImage);
    if (keepLogo || keepStamp) {
        QJsonObject json = company->toJson();
        if (keepLogo)
            json.insert(QStringLiteral("logoImage"), *_company->logoImage);
        if (keepStamp)
            json.insert(QStringLiteral("stampImage"), *_company->stampImage);
        company = Company::fromJson(json);
    }
    _company = std::move(company);
}

// Writes the members as they stand when it runs, so ensureModifiers() can use it to store modifier
// groups added since the last refresh.
QCoro::Task<void> PosController::_saveCatalog()
{
    if (_ownsStore())
        co_await _store->saveCatalog(_products, _categories, _warehouses, _company);
}

// Treats products, categories, warehouses and company as one unit: if any of them fails, none is
// applied. Customers, stock and the other extras follow one by one and may fail singly. Failure is
// reported through _online and _loadError, not by throwing. A call made while a refresh runs
// returns at once without waiting for it.
QCoro::Task<void> PosController::refresh()
{
    const auto keep = shared_from_this();
    if (_loading || isDisposed())
        co_return;
    _loading = true;
    notifyListeners();

    std::exception_ptr failure;
    try {
        // The four catalog requests run together, as one read; each task starts eagerly, so all four have
        // their places before the read is let go.
        _catalogProgress.set(0, std::nullopt);
        // Declared outside the inner block so that the tasks outlive the shared read, which is let
        // go at the end of that block.
        QCoro::Task<QList<Product>> productsTask;
        QCoro::Task<QList<Category>> categoriesTask;
        QCoro::Task<QList<Warehouse>> warehousesTask;
        QCoro::Task<std::optional<Company>> companyTask;
        {
            const RequestOrder::Together together = _catalog->readTogether();
            productsTask = _catalog->products(
                [this](qsizetype read, std::optional<qsizetype> total) { _catalogProgress.set(read, total); });
            categoriesTask = _catalog->categories();
            warehousesTask = _catalog->warehouses();
            companyTask = _catalog->company();
        }
        // Each task is awaited even after another has failed, so none is left running with the
        // progress callback's pointer to this controller. The first failure in await order is the
        // one rethrown: if categories and company both fail, the categories error is reported.
        std::exception_ptr first;
        QList<Product> products;
        QList<Category> categories;
        QList<Warehouse> warehouses;
        std::optional<Company> company;
        try {
            products = co_await std::move(productsTask);
        } catch (...) {
            first = std::current_exception();
        }
        try {
            categories = co_await std::move(categoriesTask);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
        try {
            warehouses = co_await std::move(warehousesTask);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
        try {
            company = co_await std::move(companyTask);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
        if (first)
            std::rethrow_exception(first);

        _apply(std::move(products), std::move(categories), std::move(warehouses), std::move(company));
        co_await _saveCatalog();
        _catalogLoaded = true;
        _online = true;
        _loadError.reset();
        // The grid shows now; customers, stock and the rest follow with the last notification.
        notifyListeners();
    } catch (...) {
        failure = std::current_exception();
    }

    // A failure in one of these steps leaves that step's earlier value in place and goes on to the
    // next.
    if (!failure) {
        try {
            _customers = co_await _catalog->customers();
        } catch (...) {
        }
        try {
            _saleFields = co_await _catalog->saleFields();
        } catch (...) {
        }
        try {
            const auto dw = defaultWarehouse();
            // A named argument: GCC 12 destroys a ?: temporary inside co_await twice.
            std::optional<QString> branchId;
            if (dw)
                branchId = dw->id;
            // Summed page by page: the rows of a shop's whole inventory are several times the size of the map.
            QHash<QString, double> stock;
            co_await _catalog->forEachStockPage(
                branchId, [&stock](const QList<QJsonObject> &rows) { addStockRows(stock, rows); });
            // Swapped in after the last page, so a failure halfway through leaves the earlier
            // figures whole instead of a partial map.
            _stock = std::move(stock);
            ++_soldOutRevision;
            // Sales still in the queue are taken off the service's figures again: 10 in stock with
            // 3 queued for the default branch becomes 7. This comes before the save, so the stored
            // map already holds the reduced figures and init() can load it without subtracting.
            co_await _reapplyPendingStock();
            if (_ownsStore())
                co_await _store->saveStock(_stock);
        } catch (...) {
        }
        try {
            _modules = co_await _catalog->modules();
        } catch (...) {
        }
        try {
            _dashboard = co_await _catalog->dashboardSummary();
        } catch (...) {
        }
        // Detached so that the loading state ends without waiting for a detail request per
        // product.
        startDetached([keep] { return keep->_prefetchModifiers(); }, kPosArea);
    } else {
        _online = false;
        // The message is set only when there is no catalog to sell from. With a cached one loaded,
        // a failed refresh just switches to offline.
        if (!_catalogLoaded) {
            _loadError = globalText(QStringLiteral("An internet connection is needed once on first launch to "
                                                   "download products.\n"),
                                    QStringLiteral("يلزم اتصال بالإنترنت مرة واحدة عند أول تشغيل لتنزيل المنتجات.\n")) +
                         errorText(failure);
        }
    }
    _loading = false;
    notifyListeners();
}

QCoro::Task<void> PosController::_reapplyPendingStock()
{
    if (!_isGoods())
        co_return;
    QList<PendingSale> queue;
    try {
        // If the queue can't be read, the map keeps the service's figures without any deduction.
        queue = co_await _store->loadQueue();
    } catch (...) {
        co_return;
    }
    // Only sales of the default branch lower its stock; other branches' sales are not in this map.
    const auto dw = defaultWarehouse();
    if (dw) {
        subtractQueuedSales(_stock, queue, _products, dw->id);
        ++_soldOutRevision;
    }
}

QCoro::Task<void> PosController::_prefetchModifiers()
{
    const auto keep = shared_from_this();
    if (_prefetching)
        co_return;
    _prefetching = true;
    // ensureModifiers() writes to _products, and a refresh may replace it while this loop is
    // suspended. Walking a copy keeps the iteration valid, and it is cheap because QList shares
    // its data until one side changes.
    const QList<Product> snapshot = _products;
    try {
        for (const Product &p : snapshot) {
            // Tested before each product, so going offline or being disposed ends the run early.
            // What is left is picked up by the prefetch after a later successful refresh.
            if (!_online || isDisposed())
                break;
            if (!p.hasModifiers || !p.modifierGroups.isEmpty())
                continue;
            try {
                co_await ensureModifiers(p);
            } catch (...) {
            }
        }
    } catch (...) {
        _prefetching = false;
        throw;
    }
    _prefetching = false;
}

// True means that the product came with its groups or that they were fetched. False covers both a
// failed request and an answer without groups, so a caller can't tell these apart.
QCoro::Task<bool> PosController::ensureModifiers(Product product)
{
    const auto keep = shared_from_this();
    if (!product.modifierGroups.isEmpty())
        co_return true;
    std::optional<Product> detail;
    try {
        detail = co_await _catalog->productDetail(product.id);
    } catch (...) {
        detail.reset();
    }
    if (!detail || detail->modifierGroups.isEmpty())
        co_return false;
    // Searched by id after the await, because a refresh may have replaced the list meanwhile. The
    // groups go into the held product, not into the caller's copy, so a caller has to read them
    // from products().
    for (Product &held : _products) {
        if (held.id == product.id)
            held.modifierGroups = detail->modifierGroups;
    }
    // The answer doesn't wait for the write, and listeners aren't notified from here.
    startDetached([keep] { return keep->_saveCatalog(); }, kPosArea);
    co_return true;
}

// Asks the catalog service instead of searching the held products, and lets a failure through to
// the caller.
QCoro::Task<std::optional<Product>> PosController::lookupProduct(QString code)
{
    const auto keep = shared_from_this();
    co_return co_await _catalog->lookup(code);
}

} // namespace tamrik
