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
#include <numeric>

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
        // Parts are placed by hand at fixed heights: a layout would measure the wrapped name again each
        // time the card shows another product, which was most of a keystroke's cost.
        pictureArea = new QWidget(this);
        pictureArea->setAutoFillBackground(true);
        QPalette pal = pictureArea->palette();
        pal.setColor(QPalette::Window, QColor(0xFF, 0xF7, 0xED));
        pictureArea->setPalette(pal);
        auto *pictureBox = new QVBoxLayout(pictureArea);
        pictureBox->setContentsMargins(0, 0, 0, 0);
        thumb = new ProductThumb(fetch, pictureArea);
        pictureBox->addWidget(thumb);
        name = new QLabel(this);
        name->setStyleSheet(QStringLiteral("font-weight: bold; border: none;"));
        name->setWordWrap(true);
        name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        price = new QLabel(this);
        price->setObjectName(QStringLiteral("productPrice"));
        price->setStyleSheet(QStringLiteral("color: #F97316; font-weight: bold; border: none;"));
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
        price->setText(formatMoneyWithCurrency(p.sellingPrice));
        // An enabled effect renders the card off screen first: only a dimmed card pays for that.
        fade->setOpacity(soldOut ? kSoldOutOpacity : 1.0);
        fade->setEnabled(soldOut);
        badge->setText(outText);
        badge->setVisible(soldOut);
        placeBadge();
        QFrame::show();
    }

    void placeParts()
    {
        constexpr int kMargin = 8;
        constexpr int kGap = 4;
        const int nameHeight = QFontMetrics(name->font()).lineSpacing() * 2 + 2;
        const int priceHeight = QFontMetrics(price->font()).height();
        const int width = qMax(0, this->width() - 2 * kMargin);
        const int pictureHeight = qMax(0, height() - 2 * kMargin - nameHeight - priceHeight - 2 * kGap);
        pictureArea->setGeometry(kMargin, kMargin, width, pictureHeight);
        name->setGeometry(kMargin, kMargin + pictureHeight + kGap, width, nameHeight);
        price->setGeometry(kMargin, name->geometry().bottom() + 1 + kGap, width, priceHeight);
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
    QWidget *pictureArea;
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
        placeParts();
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
    QList<qsizetype> all(products.size());
    std::iota(all.begin(), all.end(), qsizetype(0));
    setProducts(std::move(products), std::move(all));
}

void ProductGrid::setProducts(QList<Product> catalog, QList<qsizetype> shown)
{
    _catalog = std::move(catalog);
    _shown = std::move(shown);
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
    _noResults->setVisible(_shown.isEmpty());
    const int columns = columnCount();
    const int tileWidth = qMax(1, (view->width() - (columns - 1) * kTileGap) / columns);
    const int rows = (int(_shown.size()) + columns - 1) / columns;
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
            if (index >= _shown.size())
                break;
            if (used == _pool.size())
                _pool.append(new ProductCard(_fetch, view));
            auto *card = static_cast<ProductCard *>(_pool.at(used++));
            const int x = col * (tileWidth + kTileGap);
            card->setGeometry(rtl ? view->width() - x - tileWidth : x, row * (kTileHeight + kTileGap) - top, tileWidth,
                              kTileHeight);
            const Product &product = productAt(index);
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
