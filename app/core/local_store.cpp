#include "core/local_store.h"

#include "core/catalog_file.h"
#include "core/clock.h"
#include "core/format_error.h"
#include "core/json_text.h"
#include "core/local_store_error.h"
#include "core/stock_file.h"
#include "engine/atomic_file.h"
#include "engine/file_system_calls.h"
#include "engine/log.h"
#include "engine/private_files.h"
#include "models/iso_date_time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <coroutine>
#include <cstring>
#include <exception>
#include <vector>

namespace tamrik {

// One step of the serial chain: done once the change it stands for has finished, successfully or not.
class LocalStore::ChainLink
{
public:
    void complete()
    {
        _done = true;
        auto waiters = std::move(_waiters);
        for (auto handle : waiters)
            handle.resume();
    }

    auto operator co_await()
    {
        struct Awaiter {
            ChainLink &link;
            bool await_ready() const noexcept { return link._done; }
            void await_suspend(std::coroutine_handle<> handle) { link._waiters.push_back(handle); }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    bool _done = false;
    std::vector<std::coroutine_handle<>> _waiters;
};

namespace {

QString sanitizedScope(const std::optional<QString> &scope)
{
    if (!scope || scope->isEmpty())
        return QStringLiteral("shared");
    QString kept;
    kept.reserve(scope->size());
    for (const QChar c : *scope) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '-')
            kept.append(c);
    }
    return kept;
}

const QString kQueuedKind = QStringLiteral("queued");
const QString kFailedKind = QStringLiteral("failed");

QString nowText()
{
    return toIsoUtc(Clock::system().now());
}

// The file's bytes; empty when it is missing or cannot be read.
QByteArray wholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Whether the file holds exactly these bytes, read in pieces: a long queue is compared on every change and
// would otherwise be read into a buffer of its own size each time.
bool fileHolds(const QString &path, const QByteArray &expected)
{
    QFile file(path);
    if (expected.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() != expected.size())
        return false;
    std::array<char, 64 * 1024> piece;
    for (qsizetype at = 0; at < expected.size();) {
        const qint64 read = file.read(piece.data(), std::min(qsizetype(piece.size()), expected.size() - at));
        if (read <= 0 || std::memcmp(piece.data(), expected.constData() + at, size_t(read)) != 0)
            return false;
        at += read;
    }
    return file.read(piece.data(), 1) == 0;
}

void logRecovered(const QString &name)
{
    logLine(QStringLiteral("[STORE] recovered %1 from .bak (primary unreadable)").arg(name));
}

// A removal is only done once the folder holding it is synced.
void syncFolderOf(const QString &path)
{
    if (!FileSystemCalls::current().syncFolder(QFileInfo(path).absolutePath()))
        throw LocalStoreError(QStringLiteral("cannot sync the folder of %1").arg(QFileInfo(path).fileName()));
}

// The folders and scopes of the stores open in this program. Two stores over the same files would each
// rewrite the queue from what it last read and drop the other's sales; a second program is kept off them
// by the one-program lock, a second store here.
class OpenStores
{
public:
    static void claim(const QString &folder, const QString &scope)
    {
        QMutexLocker locker(&_mutex);
        if (_open.contains(key(folder, scope)))
            throw LocalStoreError(QStringLiteral("the local store \"%1\" in %2 is open already in this program")
                                      .arg(scope, QDir::toNativeSeparators(folder)));
        _open.insert(key(folder, scope));
    }
    static void release(const QString &folder, const QString &scope)
    {
        QMutexLocker locker(&_mutex);
        _open.remove(key(folder, scope));
    }

private:
    static QString key(const QString &folder, const QString &scope) { return folder + QLatin1Char('/') + scope; }

    static inline QMutex _mutex;
    static inline QSet<QString> _open;
};

} // namespace

LocalStore::LocalStore(const QString &scope, const QString &directory)
    // One spelling per folder, so that the same files are known as the same.
    : _dir(QDir::cleanPath(
          QFileInfo(directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : directory)
              .absoluteFilePath())),
      _scope(sanitizedScope(scope)), _chain(std::make_shared<ChainLink>())
{
    OpenStores::claim(_dir, _scope);
    _chain->complete();
}

LocalStore::~LocalStore()
{
    OpenStores::release(_dir, _scope);
}

void LocalStore::setScope(const std::optional<QString> &scope)
{
    const QString next = sanitizedScope(scope);
    if (next == _scope)
        return;
    OpenStores::claim(_dir, next);
    OpenStores::release(_dir, _scope);
    _scope = next;
}

QString LocalStore::_base()
{
    if (!QDir(_dir).exists())
        makePrivateDir(_dir);
    return _dir;
}

QString LocalStore::_file(const QString &name)
{
    return _file(name, _scope);
}

QString LocalStore::_file(const QString &name, const QString &scope)
{
    return _base() + QLatin1Char('/') + scope + QStringLiteral("__") + name;
}

QString LocalStore::filePath(const QString &name)
{
    return _file(name);
}

void LocalStore::_writeJson(const QString &path, const QJsonObject &object)
{
    _writeBytes(path, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void LocalStore::_writeBytes(const QString &path, const QByteArray &bytes)
{
    // Synchronous on purpose: no suspension point between the .tmp write and the rename, so two saves of
    // the same file can never share a half-written .tmp.
    _base();
    QString error;
    if (!writeFileAtomically(path, bytes, {.keepBackup = true}, &error))
        throw LocalStoreError(QStringLiteral("cannot write %1: %2").arg(QFileInfo(path).fileName(), error));
}

std::optional<QJsonObject> LocalStore::_tryReadJson(const QString &path)
{
    return jsonObjectOf(wholeFile(path));
}

std::optional<QJsonObject> LocalStore::_readBackup(const QString &path, const QString &name)
{
    auto backup = _tryReadJson(path + QStringLiteral(".bak"));
    if (backup)
        logRecovered(name);
    return backup;
}

std::optional<QJsonObject> LocalStore::_readJson(const QString &path, const QString &name)
{
    _base();
    if (auto primary = _tryReadJson(path))
        return primary;
    return _readBackup(path, name);
}

EncodedSales LocalStore::_readSales(SalesFile &file, const QString &path, const QString &name, const QString &kind)
{
    _base();
    if (file.path == path && fileHolds(path, file.onDisk))
        return file.sales;
    const QByteArray primary = wholeFile(path);
    std::optional<QJsonObject> json = jsonObjectOf(primary);
    const bool fromPrimary = json.has_value();
    if (!json)
        json = _readBackup(path, name);
    if (!json)
        return {};
    const QJsonValue items = json->value(QStringLiteral("items"));
    if (items.isUndefined() || items.isNull())
        return {};
    if (!items.isArray())
        throw FormatError(QStringLiteral("\"items\" of %1 is not an array").arg(name));
    const QJsonArray array = items.toArray();
    QList<PendingSale> sales;
    sales.reserve(array.size());
    bool skipped = false;
    for (const QJsonValue &element : array) {
        QString error;
        if (!element.isObject()) {
            error = QStringLiteral("record is not an object");
        } else {
            try {
                sales.append(PendingSale::fromJson(element.toObject()));
                continue;
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        }
        skipped = true;
        logLine(QStringLiteral("[LocalStore] skipping undecodable %1 sale: %2").arg(kind, error));
    }
    // Kept only for a primary read in full: a file that needed the .bak or lost records is decoded
    // (and reported) again on every read, until a change rewrites it.
    file = {path, fromPrimary && !skipped ? primary : QByteArray(), EncodedSales::fromDecoded(sales)};
    return file.sales;
}

EncodedSales LocalStore::_takeSales(SalesFile &file, const QString &path, const QString &name, const QString &kind)
{
    EncodedSales sales = _readSales(file, path, name, kind);
    file = {};
    return sales;
}

void LocalStore::_writeSales(SalesFile &file, const QString &path, const EncodedSales &sales)
{
    _writeBytes(path, sales.text());
    file = {path, sales.text(), sales};
}

RemovalLog &LocalStore::_removalLog(const QString &queuePath)
{
    const QString path = queuePath + kRemovalLogEnding;
    // A missing file has the size 0, like an empty one.
    if (_removals.path != path || _removals.log.size != QFileInfo(path).size())
        _removals = {path, RemovalLog::read(path)};
    return _removals.log;
}

EncodedSales LocalStore::_takeQueue(const QString &path)
{
    EncodedSales queue = _takeSales(_queue, path, kQueueFile, kQueuedKind);
    const RemovalLog &removed = _removalLog(path);
    if (!removed.ids.isEmpty())
        queue.removeIds(removed.ids);
    return queue;
}

void LocalStore::_writeQueue(const QString &path, const EncodedSales &next, const EncodedSales *before)
{
    RemovalLog &removed = _removalLog(path);
    const bool returning = before && std::any_of(next.sales().cbegin(), next.sales().cend(),
                                                 [&](const PendingSale &s) { return removed.ids.contains(s.id); });
    if (returning) {
        _writeSales(_queue, path, *before);
        removed.clear(path + kRemovalLogEnding);
    }
    _writeSales(_queue, path, next);
    removed.clear(path + kRemovalLogEnding);
}

void LocalStore::_compactQueue(const QString &path)
{
    if (_removalLog(path).empty())
        return;
    _writeQueue(path, _takeQueue(path), nullptr);
}

template <typename T, typename Action> QCoro::Task<T> LocalStore::_serialize(Action action)
{
    // The action lives in this frame until its task has finished, so a capturing lambda stays valid.
    std::shared_ptr<ChainLink> previous = std::exchange(_chain, std::make_shared<ChainLink>());
    std::shared_ptr<ChainLink> mine = _chain;
    co_await *previous;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        try {
            co_await action();
        } catch (...) {
            error = std::current_exception();
        }
        mine->complete();
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        try {
            result.emplace(co_await action());
        } catch (...) {
            error = std::current_exception();
        }
        mine->complete();
        if (error)
            std::rethrow_exception(error);
        co_return std::move(*result);
    }
}

// Readers ------------------------------------------------------------------------------------------------

QCoro::Task<QList<PendingSale>> LocalStore::loadQueue()
{
    const QString path = _file(kQueueFile);
    QList<PendingSale> sales = _readSales(_queue, path, kQueueFile, kQueuedKind).sales();
    const RemovalLog &removed = _removalLog(path);
    if (!removed.ids.isEmpty())
        sales.removeIf([&](const PendingSale &s) { return removed.ids.contains(s.id); });
    co_return sales;
}

QCoro::Task<QList<PendingSale>> LocalStore::loadFailed()
{
    co_return _readSales(_failed, _file(kFailedFile), kFailedFile, kFailedKind).sales();
}

QCoro::Task<std::optional<CachedCatalog>> LocalStore::loadCatalog()
{
    const QString path = _file(kCatalogFile);
    if (auto primary = readCatalogFile(wholeFile(path)))
        co_return primary;
    // A .bak that is JSON counts as recovered even when one of its elements then fails.
    std::optional<CachedCatalog> backup;
    try {
        backup = readCatalogFile(wholeFile(path + QStringLiteral(".bak")));
    } catch (const FormatError &) {
        logRecovered(kCatalogFile);
        throw;
    }
    if (backup)
        logRecovered(kCatalogFile);
    co_return backup;
}

QCoro::Task<StockMap> LocalStore::loadStock()
{
    const QString path = _file(kStockFile);
    if (auto primary = readStockFile(wholeFile(path)))
        co_return *primary;
    auto backup = readStockFile(wholeFile(path + QStringLiteral(".bak")));
    if (!backup)
        co_return StockMap();
    logRecovered(kStockFile);
    co_return *backup;
}

QCoro::Task<std::optional<PosShift>> LocalStore::loadLocalShift()
{
    const auto json = _readJson(_file(kShiftFile), kShiftFile);
    if (!json)
        co_return std::nullopt;
    co_return PosShift::fromJson(*json);
}

// Writers of whole files -----------------------------------------------------------------------------------

QCoro::Task<void> LocalStore::saveQueue(QList<PendingSale> sales)
{
    const QString path = _file(kQueueFile);
    EncodedSales queue;
    for (const PendingSale &sale : sales)
        queue.append(sale);
    if (_removalLog(path).empty()) {
        _writeQueue(path, queue, nullptr);
    } else {
        const EncodedSales before = _takeQueue(path);
        _writeQueue(path, queue, &before);
    }
    co_return;
}

QCoro::Task<void> LocalStore::saveCatalog(QList<Product> products, QList<Category> categories,
                                          QList<Warehouse> warehouses, std::optional<Company> company)
{
    // Written as text: a QJsonDocument of the whole catalog costs many times the file's own size to build.
    _writeBytes(_file(kCatalogFile), catalogFileText(nowText(), products, categories, warehouses, company));
    co_return;
}

QCoro::Task<void> LocalStore::saveStock(StockMap stock)
{
    _writeBytes(_file(kStockFile), stockFileText(nowText(), stock));
    co_return;
}

QCoro::Task<void> LocalStore::saveShift(std::optional<PosShift> shift)
{
    const QString path = _file(kShiftFile);
    if (shift) {
        _writeJson(path, shift->toJson());
        co_return;
    }
    // The reader falls back to ".bak" when the file is missing: a reconciled shift would come back. So the
    // companions are gone on the disk before the file goes: a power cut may keep the file without its
    // ".bak", never the ".bak" without the file.
    FileSystemCalls &calls = FileSystemCalls::current();
    const bool companionsGone =
        calls.remove(path + QStringLiteral(".bak")) | calls.remove(path + QStringLiteral(".tmp"));
    if (companionsGone)
        syncFolderOf(path);
    if (calls.remove(path))
        syncFolderOf(path);
    co_return;
}

// Changes on the serial chain --------------------------------------------------------------------------------

QCoro::Task<void> LocalStore::enqueue(PendingSale sale, std::optional<QString> scope)
{
    const QString path = _file(kQueueFile, scope ? sanitizedScope(scope) : _scope);
    // A named action: gcc 12 destroys lambda temporaries of a co_await expression twice.
    auto action = [this, path, sale]() -> QCoro::Task<void> {
        // A sale put back under an id the log removes: the log goes first (see _writeQueue).
        if (_removalLog(path).ids.contains(sale.id))
            _compactQueue(path);
        EncodedSales queue = _takeQueue(path);
        queue.append(sale);
        _writeQueue(path, queue, nullptr);
        co_return;
    };
    co_await _serialize<void>(std::move(action));
}

QCoro::Task<void> LocalStore::removeIds(QSet<QString> ids)
{
    const QString path = _file(kQueueFile);
    auto action = [this, path, ids]() -> QCoro::Task<void> {
        if (ids.isEmpty())
            co_return;
        // A line cut short by a kill would swallow the next one: the queue file takes the log in first.
        if (!_removalLog(path).whole)
            _compactQueue(path);
        const QString logPath = path + kRemovalLogEnding;
        RemovalLog &removed = _removalLog(path);
        if (!removed.whole)
            throw LocalStoreError(QStringLiteral("cannot empty %1").arg(QFileInfo(logPath).fileName()));
        removed.append(logPath, ids);
    };
    co_await _serialize<void>(std::move(action));
}

QCoro::Task<void> LocalStore::compactQueue()
{
    const QString path = _file(kQueueFile);
    auto action = [this, path]() -> QCoro::Task<void> {
        _compactQueue(path);
        co_return;
    };
    co_await _serialize<void>(std::move(action));
}

QCoro::Task<QList<PendingSale>> LocalStore::mutateQueue(QueueChange change)
{
    const QString path = _file(kQueueFile);
    auto action = [this, path, change]() -> QCoro::Task<QList<PendingSale>> {
        const EncodedSales before = _takeQueue(path);
        EncodedSales queue = before;
        queue.replaceWith(change(queue.sales()));
        _writeQueue(path, queue, &before);
        co_return queue.sales();
    };
    co_return co_await _serialize<QList<PendingSale>>(std::move(action));
}

QCoro::Task<void> LocalStore::addFailed(PendingSale sale)
{
    const QString path = _file(kFailedFile);
    auto action = [this, path, sale]() -> QCoro::Task<void> {
        // Read, not taken: a sale already there leaves the file, and so the kept copy, as it is.
        EncodedSales failed = _readSales(_failed, path, kFailedFile, kFailedKind);
        for (const PendingSale &s : failed.sales())
            if (s.id == sale.id)
                co_return;
        failed.append(sale);
        _writeSales(_failed, path, failed);
    };
    co_await _serialize<void>(std::move(action));
}

QCoro::Task<void> LocalStore::removeFailedIds(QSet<QString> ids)
{
    const QString path = _file(kFailedFile);
    auto action = [this, path, ids]() -> QCoro::Task<void> {
        EncodedSales failed = _takeSales(_failed, path, kFailedFile, kFailedKind);
        failed.removeIds(ids);
        _writeSales(_failed, path, failed);
        co_return;
    };
    co_await _serialize<void>(std::move(action));
}

} // namespace tamrik
