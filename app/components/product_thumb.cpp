#include "components/product_thumb.h"

#include "components/app_icons.h"
#include "core/raster_image.h"

#include <QCache>
#include <QPainter>
#include <QPointer>

namespace tamrik {

namespace {

// Decoded pictures by cache key and bytes: the grid reuses its cards as the query changes, and decoding and scaling
// a picture again for every keystroke cost more than all the rest of it. Bounded by bytes of pixels.
QCache<QString, QImage> &decodedPictures()
{
    static QCache<QString, QImage> cache(24 * 1024 * 1024);
    return cache;
}

QImage decode(const QByteArray &bytes)
{
    RasterImageReader raster(bytes);
    QImageReader &reader = raster.reader();
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 0)
        reader.setScaledSize(QSize(kThumbDecodeWidth, qMax(1, size.height() * kThumbDecodeWidth / size.width())));
    return raster.read();
}

} // namespace

ProductThumb::ProductThumb(ProductImageFetch fetch, QObject *parent) : QObject(parent), _fetch(std::move(fetch)) {}

void ProductThumb::setProduct(const QString &id, const std::optional<QString> &updatedAt, bool hasImage)
{
    const QString key = ProductImageCache::key(id, updatedAt);
    _hasImage = hasImage;
    if (key == _key)
        return;
    _id = id;
    _updatedAt = updatedAt;
    _key = key;
    setPicture(QImage());
    _load();
}

void ProductThumb::_load()
{
    ProductImageCache &cache = ProductImageCache::instance();
    if (const auto known = cache.memory(_key)) {
        if (*known)
            show(**known);
        return;
    }
    // Bytes on disk that do not decode (a torn or foreign file) count as a miss.
    if (const auto disk = cache.readDisk(_key); disk && show(*disk)) {
        cache._cachePut(_key, *disk);
        return;
    }
    if (!_hasImage) {
        cache._cachePut(_key, std::nullopt);
        return;
    }
    QPointer<ProductThumb> self(this);
    const QString key = _key;
    cache.fetch(key, _id, _updatedAt, _fetch, [self, key](const std::optional<QByteArray> &bytes) {
        if (self && self->_key == key && bytes)
            self->show(*bytes);
    });
}

bool ProductThumb::show(const QByteArray &bytes)
{
    // The bytes take part in the key, so other bytes under the same key (a torn file) are decoded anew.
    const QString decodedKey = _key + QLatin1Char('#') + QString::number(qHash(bytes), 16);
    if (const QImage *known = decodedPictures().object(decodedKey)) {
        setPicture(*known);
    } else {
        QImage image = decode(bytes);
        if (!image.isNull())
            decodedPictures().insert(decodedKey, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
        setPicture(std::move(image));
    }
    return !_image.isNull();
}

void ProductThumb::setPicture(QImage image)
{
    if (image.isNull() && _image.isNull())
        return;
    _image = std::move(image);
    emit pictureChanged();
}

void ProductThumb::paint(QPainter &painter, const QRect &area, qreal devicePixelRatio) const
{
    if (_image.isNull()) {
        const QPixmap box = appIconPixmap(AppIcon::Box, QColor::fromRgba(kThumbPlaceholderColor), kThumbPlaceholderSize,
                                          devicePixelRatio);
        const QRect target(QPoint(0, 0), QSize(kThumbPlaceholderSize, kThumbPlaceholderSize));
        painter.drawPixmap(target.translated(area.center() - target.center()), box);
        return;
    }
    const QSize fitted = _image.size().scaled(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(area.center());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, _image);
    painter.restore();
}

} // namespace tamrik
