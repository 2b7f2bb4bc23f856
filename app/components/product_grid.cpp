/*
 * Lays out a scrolling grid of product cards and paints it from cached pictures. _catalog holds
 * the products and _shown the positions to show, so a card index goes through _shown first. New
 * products, a new language, resizing and scrolling all lead to layoutCards, which sets the scroll
 * range, gives pooled cards to the rows in view and counts them in _used. paintEvent then draws
 * just those cards and the focus ring. The keyboard moves _current through setCurrent, which
 * scrolls before nameCurrent looks the card up by its place.
 */
#include "components/product_grid.h"

#include "components/focus_ring.h"
#include "components/product_card.h"
#include "components/ui_text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>
#include <numeric>

namespace tamrik {

namespace {

// Card pictures kept for the cards on screen and those just scrolled or searched away.
constexpr int kPictureBytes = 16 * 1024 * 1024;

} // namespace

// The viewport is the parent of the label and of the pooled cards, so it deletes them. relabel
// comes last because it needs _noResults to exist.
ProductGrid::ProductGrid(ProductImageFetch fetch, TapAction onTap, SoldOutTest soldOut, QWidget *parent)
    : QAbstractScrollArea(parent), _fetch(std::move(fetch)), _onTap(std::move(onTap)), _soldOut(std::move(soldOut)),
      _pictures(kPictureBytes)
{
    setObjectName(QStringLiteral("productGrid"));
    // The grid fills its background and draws its cards in one pass (paintEvent).
    viewport()->setAutoFillBackground(false);
    // Qt no longer erases the viewport before a paint, so paintEvent has to cover the whole
    // exposed region itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(40);
    // A flat bar in the theme's line colour: the Fusion bar's gradients and full-height lines, drawn again
    // whenever the number of matches changes, cost more than all the cards of a keystroke's frame.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #D1D5DB; border-radius: 4px; min-height: 40px; margin: 0 2px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    _noResults = new QLabel(viewport());
    _noResults->setObjectName(QStringLiteral("noResults"));
    _noResults->setAlignment(Qt::AlignCenter);
    _noResults->setStyleSheet(QStringLiteral("color: #6B7280;"));
    markDrawsOwnFocus(this); // the ring goes round the current card, not round the grid
    relabel();
}

bool ProductGrid::event(QEvent *event)
{
    // The base class runs first, so the policy set below has the last word. With Qt::TabFocus a
    // click does not bring the focus here.
    const bool handled = QAbstractScrollArea::event(event);
    // The theme takes page-holding scroll areas out of the Tab order; the grid is a stop of its own.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setFocusPolicy(Qt::TabFocus);
    return handled;
}

void ProductGrid::setProducts(QList<Product> products)
{
    // With no filter the positions are simply 0, 1, 2 and so on. They are built before products is
    // moved away, since its size is needed.
    QList<qsizetype> all(products.size());
    std::iota(all.begin(), all.end(), qsizetype(0));
    setProducts(std::move(products), std::move(all));
}

void ProductGrid::setProducts(QList<Product> catalog, QList<qsizetype> shown)
{
    // The keyboard stays on the same product when it is still shown, else on the card at the same place.
    const QString currentId = _current >= 0 ? productAt(_current).id : QString();
    // _current is an index into the old lists, so its product's id had to be copied before they
    // are replaced.
    _catalog = std::move(catalog);
    _shown = std::move(shown);
    if (_current >= 0) {
        // Without a match the old index is cut to the new length: index 9 in a list of 4 becomes
        // 3, and an empty list gives -1. This keeps _current below _shown.size(), which productAt
        // relies on.
        qsizetype same = -1;
        for (qsizetype i = 0; i < _shown.size() && same < 0; ++i)
            if (productAt(i).id == currentId)
                same = i;
        _current = same >= 0 ? same : qMin(_current, _shown.size() - 1);
    }
    layoutCards();
    nameCurrent();
}

int ProductGrid::columnCount() const
{
    // Rounded up, so tiles shrink rather than grow past the span: a width of 850 gives 4.25, hence
    // 5 columns of (850 - 4 * 10) / 5 = 162 pixels.
    const int width = viewport()->width();
    return qMax(1, int(std::ceil(double(width) / kTileSpan)));
}

void ProductGrid::relabel()
{
    _noResults->setText(uiText(this, QStringLiteral("No results"), QStringLiteral("لا نتائج")));
    layoutCards();
    nameCurrent();
}

QRect ProductGrid::tileRect(qsizetype i) const
{
    // The same arithmetic as in layoutCards; the two must agree, because nameCurrent compares
    // their rectangles and the focus ring is drawn from this one. At a width of 850, card 6 is in
    // row 1, column 1: x is 172, or 850 - 172 - 162 = 516 from right to left, and y is 210 less
    // the scroll value.
    const QWidget *view = viewport();
    const int columns = columnCount();
    const int tileWidth = qMax(1, (view->width() - (columns - 1) * kTileGap) / columns);
    const int row = int(i / columns);
    const int x = int(i % columns) * (tileWidth + kTileGap);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    return QRect(rtl ? view->width() - x - tileWidth : x, row * (kTileHeight + kTileGap) - verticalScrollBar()->value(),
                 tileWidth, kTileHeight);
}

void ProductGrid::setCurrent(qsizetype index)
{
    if (_shown.isEmpty())
        return;
    // Indexes past either end are clamped, so callers may step by one without checking.
    _current = qBound<qsizetype>(0, index, _shown.size() - 1);
    // Scrolled just enough for the whole card to be in view.
    const QRect tile = tileRect(_current);
    // QRect::bottom() is the last row inside the tile, hence the + 1. In a viewport 500 high, a
    // tile from 420 to 619 scrolls by 619 + 1 - 500 = 120 and ends at 499.
    QScrollBar *bar = verticalScrollBar();
    if (tile.top() < 0)
        bar->setValue(bar->value() + tile.top());
    else if (tile.bottom() >= viewport()->height())
        bar->setValue(bar->value() + tile.bottom() + 1 - viewport()->height());
    // Setting the scroll bar has already run layoutCards through scrollContentsBy, so the card can
    // be found at its new place.
    nameCurrent();
    viewport()->update();
}

void ProductGrid::nameCurrent()
{
    // A screen reader reads the card the keyboard is on.
    const ProductCard *shown = nullptr;
    for (int i = 0; i < _used && _current >= 0; ++i)
        if (_pool.at(i)->geometry() == tileRect(_current))
            shown = _pool.at(i);
    setAccessibleName(shown ? shown->accessibleName() : _noResults->text());
}

void ProductGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (_current < 0 || _current >= _shown.size()) {
        // The first card in view.
        const int columns = columnCount();
        // A scroll value of 430 with 5 columns gives row 430 / 210 = 2, so card 10; setCurrent
        // then scrolls the 10 hidden pixels back into view.
        setCurrent(qsizetype(verticalScrollBar()->value() / (kTileHeight + kTileGap)) * columns);
    } else {
        setCurrent(_current);
    }
}

void ProductGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ProductGrid::keyPressEvent(QKeyEvent *event)
{
    if (_shown.isEmpty() || _current < 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int columns = columnCount();
    // Left and right as the cards stand on screen: in Arabic the first card is on the right.
    const int forward = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Right:
        setCurrent(_current + forward);
        break;
    case Qt::Key_Left:
        setCurrent(_current - forward);
        break;
    // Moves only when a card stands straight below: with 11 cards in 5 columns, card 5 goes to 10
    // while card 7 stays.
    case Qt::Key_Down:
        if (_current + columns < _shown.size())
            setCurrent(_current + columns);
        break;
    case Qt::Key_Up:
        if (_current >= columns)
            setCurrent(_current - columns);
        break;
    case Qt::Key_Home:
        setCurrent(0);
        break;
    case Qt::Key_End:
        setCurrent(_shown.size() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // As a click would; a held key taps once.
        if (!event->isAutoRepeat() && _onTap)
            _onTap(productAt(_current));
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Accepted even when the current card could not move, so the key does not travel on to the
    // parent.
    event->accept();
}

void ProductGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutCards();
}

// The distances are not needed, since layoutCards places the cards from the scroll bar's value.
void ProductGrid::scrollContentsBy(int, int)
{
    layoutCards();
}

void ProductGrid::paintEvent(QPaintEvent *event)
{
    QWidget *view = viewport();
    QPainter painter(view);
    // The pictures are opaque: only the gaps between them need the background.
    QRegion background = event->region();
    for (int i = 0; i < _used; ++i)
        background -= _pool.at(i)->geometry();
    const QColor fill = view->palette().color(view->backgroundRole());
    for (const QRect &gap : background)
        painter.fillRect(gap, fill);
    for (int i = 0; i < _used; ++i) {
        const ProductCard *card = _pool.at(i);
        if (!event->rect().intersects(card->geometry()))
            continue;
        if (const QPixmap *known = _pictures.object(card->pictureKey())) {
            painter.drawPixmap(card->pos(), *known);
            continue;
        }
        const QPixmap drawn = card->drawPicture();
        painter.drawPixmap(card->pos(), drawn);
        // The cache owns the copy and may drop it or others at once, so drawing is done first. The
        // cost is in bytes of device pixels: 192 by 200 at 32 bits is 153600, so about 109 such
        // pictures fit.
        _pictures.insert(card->pictureKey(), new QPixmap(drawn),
                         qMax<qsizetype>(1, qsizetype(drawn.width()) * drawn.height() * drawn.depth() / 8));
    }
    if (hasFocus() && _current >= 0 && _current < _shown.size())
        paintFocusRing(painter, tileRect(_current), kCardRadius);
}

void ProductGrid::layoutCards()
{
    QWidget *view = viewport();
    _noResults->setGeometry(view->rect());
    _noResults->setVisible(_shown.isEmpty());
    const int columns = columnCount();
    const int tileWidth = qMax(1, (view->width() - (columns - 1) * kTileGap) / columns);
    // Rounded up for a part-filled last row: 11 cards in 5 columns make 3 rows, 3 * 200 + 2 * 10 =
    // 620 pixels high.
    const int rows = (int(_shown.size()) + columns - 1) / columns;
    const int contentHeight = rows * kTileHeight + qMax(0, rows - 1) * kTileGap;
    verticalScrollBar()->setPageStep(view->height());
    verticalScrollBar()->setRange(0, qMax(0, contentHeight - view->height()));
    // Read after setRange, which lowers the value when the content has become shorter.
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
            // The pool grows to the largest number of cards needed so far; spare ones are hidden
            // below, not deleted.
            if (used == _pool.size())
                _pool.append(new ProductCard(_fetch, view));
            ProductCard *card = _pool.at(used++);
            const int x = col * (tileWidth + kTileGap);
            card->setGeometry(rtl ? view->width() - x - tileWidth : x, row * (kTileHeight + kTileGap) - top, tileWidth,
                              kTileHeight);
            const Product &product = productAt(index);
            // The product is captured by value, because a reference into _catalog would dangle
            // once setProducts replaces the list.
            card->onTap = [this, product] {
                if (_onTap)
                    _onTap(product);
            };
            card->showProduct(product, _soldOut && _soldOut(product), outText);
            card->show();
        }
    }
    for (int i = used; i < _pool.size(); ++i) {
        _pool.at(i)->hide();
        _pool.at(i)->setObjectName(QString());
    }
    _used = used;
    view->update();
}

} // namespace tamrik
