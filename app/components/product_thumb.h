#pragma once
// A product's picture in a catalog card: from memory, from the disk cache, or fetched once from the service
// through the shared ProductImageCache; a light-brown box stands in while there is none.
#include "components/product_image_cache.h"

#include <QImage>
#include <QWidget>

namespace tamrik {

inline constexpr int kThumbDecodeWidth = 300;
inline constexpr int kThumbPlaceholderSize = 42;
inline constexpr QRgb kThumbPlaceholderColor = 0xFFE4A867;

class ProductThumb : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool hasPicture READ hasPicture)
public:
    explicit ProductThumb(ProductImageFetch fetch, QWidget *parent = nullptr);

    // Shows another product (or the same one with a new stamp): the picture shown so far is dropped first.
    void setProduct(const QString &id, const std::optional<QString> &updatedAt, bool hasImage);
    bool hasPicture() const { return !_image.isNull(); }
    QString cacheKey() const { return _key; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _load();
    // False when the bytes do not decode as a picture.
    bool show(const QByteArray &bytes);

    ProductImageFetch _fetch;
    QString _id;
    std::optional<QString> _updatedAt;
    bool _hasImage = false;
    QString _key;
    QImage _image;
};

} // namespace tamrik
