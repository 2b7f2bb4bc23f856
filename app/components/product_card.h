#pragma once
// One card of the product grid: the product's picture, its name on at most two lines and its price, dimmed
// with an "Out" badge when sold out. The card takes the taps and carries the product's name for screen
// readers; the grid draws it from a picture kept under pictureKey, which changes with everything the
// picture shows (product, sold-out mark, picture, size, direction, font, colours).
#include "components/product_image_cache.h"
#include "models/product.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;

namespace tamrik {

class ProductThumb;

inline constexpr qreal kCardRadius = 12;

class ProductCard : public QWidget
{
    Q_OBJECT
public:
    ProductCard(const ProductImageFetch &fetch, QWidget *parent);

    void showProduct(const Product &product, bool soldOut, const QString &outText);
    const QString &pictureKey() const { return _pictureKey; }
    QPixmap drawPicture() const;

    std::function<void()> onTap;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What the picture depends on besides the product and the pixel ratio: size, direction, colours, font.
    void contextChanged();
    // The picture shows something else now: a new key, drawn again.
    void lookChanged();
    void keyPicture();
    void placeBadge();
    QFont textFont() const;
    QRect pictureBox() const;
    // The card without its product: background, frame and picture box.
    QPixmap blankPicture(const QColor &background) const;

    ProductThumb *_thumb;
    QLabel *_badge;
    QString _name;
    QString _price;
    bool _soldOut = false;
    QString _context;
    QString _pictureKey;
};

} // namespace tamrik
