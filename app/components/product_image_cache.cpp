/*
 * Finds product pictures by key in memory or on disk, and fetches them once however many callers
 * ask. A caller tries memory, then readDisk, then fetch; runFetch stores the outcome in memory,
 * writes real bytes to disk and only then calls the waiters. _cache and _order change together,
 * while _inflight holds the callbacks of each running fetch. There is no lock, so all calls belong
 * on one thread.
 */
#include "components/product_image_cache.h"

#include "core/detached_task.h"
#include "engine/private_files.h"

#include <QFile>
#include <QStandardPaths>

#include <filesystem>

namespace tamrik {

ProductImageCache &ProductImageCache::instance()
{
    static ProductImageCache cache;
    return cache;
}

QString ProductImageCache::key(const QString &id, const std::optional<QString> &updatedAt)
{
    return id + QLatin1Char(':') + updatedAt.value_or(QString());
}

// One "_" replaces each UTF-16 unit that is not kept, path separators included: "p7:9" becomes
// "p7_9.img".
QString ProductImageCache::fileName(const QString &key)
{
    QString name = key;
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        if (!keep)
            c = QLatin1Char('_');
    }
    return name + QStringLiteral(".img");
}

std::optional<std::optional<QByteArray>> ProductImageCache::memory(const QString &key) const
{
    const auto it = _cache.constFind(key);
    if (it == _cache.constEnd())
        return std::nullopt;
    return *it;
}

void ProductImageCache::_cachePut(const QString &key, std::optional<QByteArray> bytes)
{
    // A known key is replaced in place and not queued again: a second entry in _order would later
    // evict a key that is still counted as newer.
    auto it = _cache.find(key);
    if (it != _cache.end()) {
        *it = std::move(bytes);
        return;
    }
    // With 150 entries held, a new key first removes the front one, leaving 149, and then brings
    // the count back to 150.
    while (!_order.empty() && _cache.size() >= kImageCacheCapacity) {
        _cache.remove(_order.front());
        _order.pop_front();
    }
    _cache.insert(key, std::move(bytes));
    _order.push_back(key);
}

QString ProductImageCache::_diskDir()
{
    if (!_dir) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        const QString dir = base + QStringLiteral("/imgcache");
        // A failure is remembered as an empty text, so the folder is not tried again on every
        // call.
        _dir = (!base.isEmpty() && makePrivateDir(dir)) ? dir : QString();
    }
    return *_dir;
}

std::optional<QByteArray> ProductImageCache::readDisk(const QString &key)
{
    const QString dir = _diskDir();
    if (dir.isEmpty())
        return std::nullopt;
    QFile file(dir + QLatin1Char('/') + fileName(key));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void ProductImageCache::_persist(const QString &key, const QByteArray &bytes)
{
    const QString dir = _diskDir();
    if (dir.isEmpty())
        return;
    const QString target = dir + QLatin1Char('/') + fileName(key);
    const QString temp = target + QStringLiteral(".tmp");
    QFile file(temp);
    // The flush brings out write errors that buffering would hide until after the rename.
    if (!openPrivateForWrite(file) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return;
    }
    // Closed before the rename, since Windows may refuse to rename an open file.
    // std::filesystem::rename replaces an existing target, which QFile::rename does not.
    file.close();
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temp.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error)
        QFile::remove(temp);
}

void ProductImageCache::fetch(const QString &key, const QString &id, const std::optional<QString> &updatedAt,
                              const ProductImageFetch &fetcher, Done done)
{
    auto it = _inflight.find(key);
    if (it != _inflight.end()) {
        it->append(std::move(done));
        return;
    }
    // Registered before the start, because a QCoro task runs at once and may finish inside
    // startDetached; runFetch must find the waiters by then.
    _inflight.insert(key, {std::move(done)});
    startDetached(runFetch(key, id, updatedAt, fetcher), QStringLiteral("[POS]"));
}

// The parameters are taken by value: the coroutine outlives the references that fetch was given.
QCoro::Task<void> ProductImageCache::runFetch(QString key, QString id, std::optional<QString> updatedAt,
                                              ProductImageFetch fetcher)
{
    std::optional<QByteArray> result;
    try {
        if (!fetcher)
            throw std::runtime_error("no image source");
        result = co_await fetcher(id, updatedAt);
    } catch (...) {
        // Remembered as "no picture" and not retried while the entry stays in memory.
        result.reset();
    }
    _cachePut(key, result);
    // A failure is not written to disk, so it is forgotten with its memory entry.
    if (result)
        _persist(key, *result);
    // Taken out before the calls, so a callback may start a new fetch of the same key.
    const QList<Done> waiters = _inflight.take(key);
    for (const Done &done : waiters)
        done(result);
}

void ProductImageCache::resetForTesting()
{
    // _inflight is kept, so running fetches still reach their waiters.
    _cache.clear();
    _order.clear();
    _dir.reset();
}

} // namespace tamrik
