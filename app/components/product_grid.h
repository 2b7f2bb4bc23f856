#pragma once
// The catalog grid of the selling screen: one card per product (picture, name, price), sold-out cards dimmed
// with an "Out" badge. Only the cards in view exist; they are reused as the grid scrolls, so a catalog of
// thousands of products costs no more than a screenful. The grid draws the cards from pictures it keeps,
// so a keystroke that brings back cards already seen lays out and shapes no text.
#include "components/product_image_cache.h"
#include "models/product.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QList>
#include <QPixmap>

#include <functional>

class QLabel;

namespace tamrik {

class ProductCard;

inline constexpr int kTileSpan = 200; // a tile and its gap: the width that makes one column
inline constexpr int kTileHeight = 200;
inline constexpr int kTileGap = 10;

class ProductGrid : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(int columnCount READ columnCount)
public:
    using TapAction = std::function<void(const Product &)>;
    using SoldOutTest = std::function<bool(const Product &)>;

    ProductGrid(ProductImageFetch fetch, TapAction onTap, SoldOutTest soldOut, QWidget *parent = nullptr);

    // The products to show, already filtered and ordered.
    void setProducts(QList<Product> products);
    // The positions in catalog to show, in order: the catalog is shared, not copied.
    void setProducts(QList<Product> catalog, QList<qsizetype> shown);
    qsizetype productCount() const { return _shown.size(); }
    const Product &productAt(qsizetype i) const { return _catalog.at(_shown.at(i)); }
    int columnCount() const;
    // Texts follow the current language; the screen calls this when it changes.
    void relabel();
    // The card the keyboard is on (Tab into the grid, arrows within it, Enter or Space taps it); -1 for none.
    qsizetype currentIndex() const { return _current; }
    // Where the card of position i stands in the viewport, whether it is in view or not.
    QRect tileRect(qsizetype i) const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void layoutCards();
    void setCurrent(qsizetype index);
    void nameCurrent();

    ProductImageFetch _fetch;
    TapAction _onTap;
    SoldOutTest _soldOut;
    QList<Product> _catalog;
    QList<qsizetype> _shown;
    QList<ProductCard *> _pool;
    int _used = 0; // the cards of _pool in view
    qsizetype _current = -1;
    QCache<QString, QPixmap> _pictures;
    QLabel *_noResults;
};

} // namespace tamrik
