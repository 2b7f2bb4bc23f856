#pragma once
// LocalStore keeps one cashier's offline data on disk: the sale queue, the failed-sales list, the cached
// catalog and stock, and a shift opened offline. One store serves the process; the UI root re-scopes it to
// each cashier who signs in, and PosController is its only other user.
//
// Files are "<app-data>/<scope>__<name>", each written whole through "<file>.tmp" with the previous
// version kept as "<file>.bak", which readers fall back to. Changes of the queue and the failed list run
// one after the other on a serial chain. Every operation fixes its file paths (the scope) when it is called.
// The queue and the failed list are still read whole on every access, but decoded again only when the file
// is no longer what the store last read or wrote there. Sales taken off the queue are first recorded in a
// small synced log beside it ("<queue file>.removed", see RemovalLog) that readers apply; compactQueue folds
// it into the queue file, which a sync does once per pass.
//
// A store is the only one open on its files in this program: a second one on the same folder and scope is
// refused with a LocalStoreError, when made or re-scoped, and the first goes on.
#include "core/cached_catalog.h"
#include "core/encoded_sales.h"
#include "core/removal_log.h"
#include "core/stock_file.h"
#include "models/pending_sale.h"
#include "models/pos_shift.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tamrik {

class LocalStore
{
public:
    // directory: the folder of the files; empty means the app-data location. Throws LocalStoreError when
    // another store of this program is open on the same folder and scope.
    explicit LocalStore(const QString &scope = QStringLiteral("shared"), const QString &directory = {});
    ~LocalStore();
    LocalStore(const LocalStore &) = delete;
    LocalStore &operator=(const LocalStore &) = delete;

    // Keeps only A-Z, a-z, 0-9, "_" and "-"; none or "" gives "shared". Throws LocalStoreError, keeping the
    // scope it had, when another store of this program is open on the new one.
    void setScope(const std::optional<QString> &scope);
    QString scope() const { return _scope; }
    // The path of a file under the current scope (creates the directory when missing).
    QString filePath(const QString &name);

    // Readers. loadQueue/loadFailed skip undecodable records with a log line and throw FormatError when
    // "items" is not an array; loadCatalog and loadLocalShift throw FormatError on any bad element.
    QCoro::Task<QList<PendingSale>> loadQueue();
    QCoro::Task<QList<PendingSale>> loadFailed();
    QCoro::Task<std::optional<CachedCatalog>> loadCatalog();
    QCoro::Task<StockMap> loadStock();
    QCoro::Task<std::optional<PosShift>> loadLocalShift();

    // Writers of whole files (not on the chain). Throw LocalStoreError when the file could not be written.
    QCoro::Task<void> saveQueue(QList<PendingSale> sales);
    QCoro::Task<void> saveCatalog(QList<Product> products, QList<Category> categories, QList<Warehouse> warehouses,
                                  std::optional<Company> company);
    QCoro::Task<void> saveStock(StockMap stock);
    // None removes the offline shift: the file and its ".bak"/".tmp", so that it cannot come back, synced
    // to the disk (LocalStoreError when the folder cannot be synced).
    QCoro::Task<void> saveShift(std::optional<PosShift> shift);

    // Changes on the serial chain, run in call order; a failure reaches only its own caller.
    // scope, when given, names the queue's cashier instead of the current one: a sale whose checkout ended
    // after its cashier signed out stays in that cashier's queue.
    QCoro::Task<void> enqueue(PendingSale sale, std::optional<QString> scope = std::nullopt);
    // Recorded in the removal log: the queue file itself is rewritten by the next change or compactQueue.
    QCoro::Task<void> removeIds(QSet<QString> ids);
    // Rewrites the queue file without the sales the removal log holds, then empties the log; nothing when
    // the log is empty.
    QCoro::Task<void> compactQueue();
    using QueueChange = std::function<QList<PendingSale>(QList<PendingSale>)>;
    QCoro::Task<QList<PendingSale>> mutateQueue(QueueChange change);
    QCoro::Task<void> addFailed(PendingSale sale);
    QCoro::Task<void> removeFailedIds(QSet<QString> ids);

    static inline const QString kQueueFile = QStringLiteral("queue.json");
    static inline const QString kFailedFile = QStringLiteral("failed.json");
    static inline const QString kCatalogFile = QStringLiteral("catalog.json");
    static inline const QString kStockFile = QStringLiteral("stock.json");
    static inline const QString kShiftFile = QStringLiteral("shift.json");
    static inline const QString kRemovalLogEnding = QStringLiteral(".removed");

private:
    class ChainLink;
    // A sales file as the store last saw it: its path, its bytes and their sales.
    struct SalesFile {
        QString path;
        QByteArray onDisk;
        EncodedSales sales;
    };

    QString _base();
    QString _file(const QString &name);
    QString _file(const QString &name, const QString &scope);
    void _writeJson(const QString &path, const QJsonObject &object);
    void _writeBytes(const QString &path, const QByteArray &bytes);
    std::optional<QJsonObject> _readJson(const QString &path, const QString &name);
    std::optional<QJsonObject> _readBackup(const QString &path, const QString &name);
    static std::optional<QJsonObject> _tryReadJson(const QString &path);
    EncodedSales _readSales(SalesFile &file, const QString &path, const QString &name, const QString &kind);
    // The same, for a change that rewrites the file: the kept copy is dropped so that changing the
    // result copies nothing.
    EncodedSales _takeSales(SalesFile &file, const QString &path, const QString &name, const QString &kind);
    void _writeSales(SalesFile &file, const QString &path, const EncodedSales &sales);
    // The removal log beside this queue file, read again when its size is not what the store last saw.
    RemovalLog &_removalLog(const QString &queuePath);
    // The queue as readers see it: the file's sales less those in the removal log.
    EncodedSales _takeQueue(const QString &path);
    // Writes next as the queue file and empties the removal log. When next holds a sale the log removes,
    // before (the queue the change started from) is written and the log emptied first: a kill between the
    // write and the emptying would otherwise have readers remove that sale.
    void _writeQueue(const QString &path, const EncodedSales &next, const EncodedSales *before);
    void _compactQueue(const QString &path);
    template <typename T, typename Action> QCoro::Task<T> _serialize(Action action);

    QString _dir;
    QString _scope;
    std::shared_ptr<ChainLink> _chain;
    SalesFile _queue;
    SalesFile _failed;
    struct KnownRemovals {
        QString path;
        RemovalLog log;
    };
    KnownRemovals _removals;
};

} // namespace tamrik
