#pragma once
// The pictures of products, shared by every thumbnail of the process: a bounded memory cache in insertion
// order, one file per picture in "imgcache" of the app-data folder, and at most one fetch per key at a time.
// A product without a picture, or whose fetch failed, is remembered as having none.
#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace tamrik {

// Fetches a product's picture from the service (PosController::productImage); throws on failure.
using ProductImageFetch =
    std::function<QCoro::Task<QByteArray>(const QString &id, const std::optional<QString> &updatedAt)>;

inline constexpr int kImageCacheCapacity = 150;

class ProductImageCache
{
public:
    static ProductImageCache &instance();

    // "<id>:<updatedAt>", the empty text standing for a missing stamp.
    static QString key(const QString &id, const std::optional<QString> &updatedAt);
    // The key with every character outside A-Z, a-z and 0-9 turned into "_", plus ".img".
    static QString fileName(const QString &key);

    // Memory lookup: none when the key is unknown; a present entry holds bytes or none (no picture).
    std::optional<std::optional<QByteArray>> memory(const QString &key) const;
    // Stores the entry; the oldest-inserted entry goes when a new key would exceed the capacity.
    // A key stored again keeps its place in the order.
    void _cachePut(const QString &key, std::optional<QByteArray> bytes);

    // "<app data>/imgcache", created on first use and remembered; empty when it cannot be made.
    QString _diskDir();
    // The bytes of the key's file, or none when it is missing or unreadable.
    std::optional<QByteArray> readDisk(const QString &key);
    // Writes the key's file through "<name>.tmp" and a rename, so a torn write never shows; failures ignored.
    void _persist(const QString &key, const QByteArray &bytes);

    using Done = std::function<void(const std::optional<QByteArray> &)>;
    // Joins the running fetch of the key or starts one; done is called once with the bytes or none.
    void fetch(const QString &key, const QString &id, const std::optional<QString> &updatedAt,
               const ProductImageFetch &fetcher, Done done);
    bool isFetching(const QString &key) const { return _inflight.contains(key); }

    int size() const { return int(_cache.size()); }
    // Forgets the memory cache and the remembered folder, as a restart would.
    void resetForTesting();

private:
    QCoro::Task<void> runFetch(QString key, QString id, std::optional<QString> updatedAt, ProductImageFetch fetcher);

    QHash<QString, std::optional<QByteArray>> _cache;
    std::deque<QString> _order;
    QHash<QString, QList<Done>> _inflight;
    std::optional<QString> _dir;
};

} // namespace tamrik
