#pragma once
// A product's picture for a catalog card: from memory, from the disk cache, or fetched once from the service
// through the shared ProductImageCache; a light-brown box stands in while there is none. The card draws it
// (paint) and draws itself again when pictureChanged says the picture came or went.
#include "components/product_image_cache.h"

#include <QImage>
#include <QObject>

class QPainter;

namespace tamrik {

inline constexpr int kThumbDecodeWidth = 300;
inline constexpr int kThumbPlaceholderSize = 42;
inline constexpr QRgb kThumbPlaceholderColor = 0xFFE4A867;

class ProductThumb : public QObject
{
    Q_OBJECT
public:
    explicit ProductThumb(ProductImageFetch fetch, QObject *parent = nullptr);

    // Shows another product (or the same one with a new stamp): the picture shown so far is dropped first.
    void setProduct(const QString &id, const std::optional<QString> &updatedAt, bool hasImage);
    bool hasPicture() const { return !_image.isNull(); }
    const QImage &picture() const { return _image; }
    QString cacheKey() const { return _key; }

    // The picture fitted and centred in area, or the placeholder box when there is none.
    void paint(QPainter &painter, const QRect &area, qreal devicePixelRatio) const;

signals:
    void pictureChanged();

private:
    void _load();
    // False when the bytes do not decode as a picture.
    bool show(const QByteArray &bytes);
    void setPicture(QImage image);

    ProductImageFetch _fetch;
    QString _id;
    std::optional<QString> _updatedAt;
    bool _hasImage = false;
    QString _key;
    QImage _image;
};

} // namespace tamrik
