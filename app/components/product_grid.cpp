#include "components/product_grid.h"

#include "components/product_thumb.h"
#include "components/ui_text.h"
#include "core/money.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace tamrik {

namespace {

constexpr double kSoldOutOpacity = 0.55;

// One card; reused for whichever product comes into its place.
class ProductCard : public QFrame
{
public:
    ProductCard(const ProductImageFetch &fetch, QWidget *parent) : QFrame(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(
            QStringLiteral("ProductCard, QFrame#productCardFrame { background: white; border: 1px solid #E5E7EB;"
                           " border-radius: 12px; }"));
        setObjectName(QStringLiteral("productCardFrame"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(4);
        auto *pictureArea = new QWidget(this);
        pictureArea->setAutoFillBackground(true);
        QPalette pal = pictureArea->palette();
        pal.setColor(QPalette::Window, QColor(0xFF, 0xF7, 0xED));
        pictureArea->setPalette(pal);
        auto *pictureBox = new QVBoxLayout(pictureArea);
        pictureBox->setContentsMargins(0, 0, 0, 0);
        thumb = new ProductThumb(fetch, pictureArea);
        pictureBox->addWidget(thumb);
        column->addWidget(pictureArea, 1);
        name = new QLabel(this);
        name->setStyleSheet(QStringLiteral("font-weight: bold; border: none;"));
        name->setWordWrap(true);
        column->addWidget(name);
        price = new QLabel(this);
        price->setObjectName(QStringLiteral("productPrice"));
        price->setStyleSheet(QStringLiteral("color: #F97316; font-weight: bold; border: none;"));
        column->addWidget(price);
        badge = new QLabel(this);
        badge->setObjectName(QStringLiteral("outBadge"));
        badge->setStyleSheet(QStringLiteral("color: #E5E7EB; background: rgba(17,24,39,0.6); border-radius: 8px;"
                                            " padding: 2px 8px; border: none;"));
        badge->hide();
        fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(1.0);
        setGraphicsEffect(fade);
    }

    void show(const Product &p, bool soldOut, const QString &outText)
    {
        setObjectName(QStringLiteral("productCard_") + p.id);
        setProperty("soldOut", soldOut);
        productId = p.id;
        thumb->setProduct(p.id, p.updatedAt, p.hasImage);
        // At most two lines, cut with an ellipsis.
        const QFontMetrics fm(name->font());
        const int width = qMax(40, this->width() - 16);
        QString text = p.name;
        if (fm.horizontalAdvance(text) > 2 * width)
            text = fm.elidedText(text, Qt::ElideRight, 2 * width - fm.averageCharWidth());
        name->setText(text);
        name->setMaximumHeight(fm.lineSpacing() * 2 + 2);
        price->setText(formatMoneyWithCurrency(p.sellingPrice));
        fade->setOpacity(soldOut ? kSoldOutOpacity : 1.0);
        badge->setText(outText);
        badge->setVisible(soldOut);
        placeBadge();
        QFrame::show();
    }

    // Top right in both languages.
    void placeBadge()
    {
        badge->adjustSize();
        badge->move(width() - badge->width() - 8, 8);
        badge->raise();
    }

    std::function<void()> onTap;
    QString productId;
    ProductThumb *thumb;
    QLabel *name;
    QLabel *price;
    QLabel *badge;
    QGraphicsOpacityEffect *fade;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (onTap)
            onTap();
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        placeBadge();
    }
};

} // namespace

ProductGrid::ProductGrid(ProductImageFetch fetch, TapAction onTap, SoldOutTest soldOut, QWidget *parent)
    : QAbstractScrollArea(parent), _fetch(std::move(fetch)), _onTap(std::move(onTap)), _soldOut(std::move(soldOut))
{
    setObjectName(QStringLiteral("productGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    _noResults = new QLabel(viewport());
    _noResults->setObjectName(QStringLiteral("noResults"));
    _noResults->setAlignment(Qt::AlignCenter);
    _noResults->setStyleSheet(QStringLiteral("color: #6B7280;"));
    relabel();
}

void ProductGrid::setProducts(QList<Product> products)
{
    _products = std::move(products);
    layoutCards();
}

int ProductGrid::columnCount() const
{
    const int width = viewport()->width();
    return qMax(1, int(std::ceil(double(width) / kTileSpan)));
}

void ProductGrid::relabel()
{
    _noResults->setText(uiText(this, QStringLiteral("No results"), QStringLiteral("لا نتائج")));
    layoutCards();
}

void ProductGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutCards();
}

void ProductGrid::scrollContentsBy(int, int)
{
    layoutCards();
}

bool ProductGrid::viewportEvent(QEvent *event)
{
    return QAbstractScrollArea::viewportEvent(event);
}

void ProductGrid::layoutCards()
{
    QWidget *view = viewport();
    _noResults->setGeometry(view->rect());
    _noResults->setVisible(_products.isEmpty());
    const int columns = columnCount();
    const int tileWidth = qMax(1, (view->width() - (columns - 1) * kTileGap) / columns);
    const int rows = (int(_products.size()) + columns - 1) / columns;
    const int contentHeight = rows * kTileHeight + qMax(0, rows - 1) * kTileGap;
    verticalScrollBar()->setPageStep(view->height());
    verticalScrollBar()->setRange(0, qMax(0, contentHeight - view->height()));
    const int top = verticalScrollBar()->value();
    const int firstRow = top / (kTileHeight + kTileGap);
    const int lastRow = qMin(rows - 1, (top + view->height()) / (kTileHeight + kTileGap));
    const QString outText = uiText(this, QStringLiteral("Out"), QStringLiteral("نفذ"));
    const bool rtl = layoutDirection() == Qt::RightToLeft;

    int used = 0;
    for (int row = firstRow; row <= lastRow && rows > 0; ++row) {
        for (int col = 0; col < columns; ++col) {
            const int index = row * columns + col;
            if (index >= _products.size())
                break;
            if (used == _pool.size())
                _pool.append(new ProductCard(_fetch, view));
            auto *card = static_cast<ProductCard *>(_pool.at(used++));
            const int x = col * (tileWidth + kTileGap);
            card->setGeometry(rtl ? view->width() - x - tileWidth : x, row * (kTileHeight + kTileGap) - top, tileWidth,
                              kTileHeight);
            const Product &product = _products.at(index);
            card->onTap = [this, product] {
                if (_onTap)
                    _onTap(product);
            };
            card->show(product, _soldOut && _soldOut(product), outText);
        }
    }
    for (int i = used; i < _pool.size(); ++i) {
        _pool.at(i)->hide();
        _pool.at(i)->setObjectName(QString());
    }
}

} // namespace tamrik
