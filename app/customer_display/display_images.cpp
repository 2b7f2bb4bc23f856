/*
 * Decodes base64 data URIs for the screens and keeps the results by their full text, so a picture
 * repeated in many snapshots is not decoded again until the cache is emptied.
 */
#include "customer_display/display_view_detail.h"

#include <QHash>

namespace tamrik::display_view {

namespace {

QHash<QString, QByteArray> &imgCache()
{
    // One for the process: every window's screens share it, on the one UI thread.
    static QHash<QString, QByteArray> cache;
    return cache;
}

} // namespace

// What stands between "data:" and the first comma is not examined: "data:image/png;base64,QUJD"
// gives the bytes "ABC". A character outside the base64 alphabet fails the whole text.
std::optional<QByteArray> _decodeDataUri(const QString &text)
{
    if (!text.startsWith(QLatin1StringView("data:")))
        return std::nullopt;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    const QByteArray base64 = QStringView(text).mid(comma + 1).toLatin1();
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return decoded.decoded;
}

// Failures are not kept, so a text that does not decode is tried again on the next call. The clear
// comes before the insert, which holds the cache at kImageCacheMax entries.
std::optional<QByteArray> _decodeDataUriCached(const QString &text)
{
    QHash<QString, QByteArray> &cache = imgCache();
    const auto hit = cache.constFind(text);
    if (hit != cache.cend())
        return *hit;
    std::optional<QByteArray> bytes = _decodeDataUri(text);
    if (!bytes)
        return std::nullopt;
    if (cache.size() >= kImageCacheMax)
        cache.clear(); // no eviction order: a full cache starts again
    cache.insert(text, *bytes);
    return bytes;
}

int imageCacheSize()
{
    return int(imgCache().size());
}

void clearImageCache()
{
    imgCache().clear();
}

} // namespace tamrik::display_view
