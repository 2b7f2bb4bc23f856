/*
 * Lays widgets out in rows of equally high tiles that share the width. arrange() does the
 * arithmetic for two callers: heightForWidth() wants the height alone, while setGeometry() also
 * has the items placed and then emits arranged(). Items that report themselves empty, as hidden
 * widgets normally do, take no slot. The layout owns the items in _items but not their widgets.
 */
#include "components/tile_grid_layout.h"

#include <QHash>
#include <QWidget>

#include <cmath>

namespace tamrik {

TileGridLayout::TileGridLayout(int maxTileWidth, int tileHeight, int gap, QWidget *parent)
    : QLayout(parent), _maxTileWidth(maxTileWidth), _tileHeight(tileHeight), _gap(gap)
{
    setContentsMargins(0, 0, 0, 0);
}

TileGridLayout::~TileGridLayout()
{
    // Deletes the items alone; the widgets belong to their parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TileGridLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
}

void TileGridLayout::moveWidget(QWidget *widget, int index)
{
    for (int i = 0; i < _items.size(); ++i) {
        if (_items[i]->widget() == widget) {
            // An index out of range goes to the nearest end: with five items, 9 becomes 4.
            _items.move(i, qBound(0, index, int(_items.size()) - 1));
            invalidate();
            return;
        }
    }
}

// Reuses the item of a widget already laid out. A widget left out loses its item but is neither
// deleted nor hidden here, and items without a widget are dropped.
void TileGridLayout::setWidgets(const QList<QWidget *> &widgets)
{
    // Each widget's item, or none once it has its place in the new list.
    QHash<QWidget *, QLayoutItem *> held;
    held.reserve(_items.size());
    QList<QLayoutItem *> dropped;
    for (QLayoutItem *item : std::as_const(_items)) {
        if (item->widget())
            held.insert(item->widget(), item);
        else
            dropped.append(item);
    }
    QList<QLayoutItem *> items;
    items.reserve(widgets.size());
    for (QWidget *widget : widgets) {
        const auto found = held.constFind(widget);
        if (found != held.cend() && !found.value())
            continue; // named twice: one widget, one item
        QLayoutItem *item = found != held.cend() ? found.value() : nullptr;
        if (!item) {
            // While the old list is still the layout's: a widget laid out before is looked for there.
            addChildWidget(widget);
            item = new QWidgetItemV2(widget);
        }
        held.insert(widget, nullptr);
        items.append(item);
    }
    const bool changed = items != _items;
    _items = std::move(items);
    // Placed widgets hold null here, which delete ignores, so this frees the items of the widgets
    // left out. _items has been replaced by now and no longer points to them.
    qDeleteAll(held);
    qDeleteAll(dropped);
    if (changed)
        invalidate();
}

QLayoutItem *TileGridLayout::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    return _items.takeAt(index);
}

// With a maximum of 200 and a gap of 10, a width of 620 gives 630 / 210 = 3 columns of 200. At 640
// the quotient passes 3, so there are 4 columns of 152.5.
int TileGridLayout::columnsFor(int width) const
{
    // The fewest columns that keep every tile at or under the maximum width.
    return qMax(1, int(std::ceil(double(width + _gap) / double(_maxTileWidth + _gap))));
}

int TileGridLayout::arrange(const QRect &rect, bool apply) const
{
    const int columns = columnsFor(rect.width());
    const double tileWidth = double(rect.width() - _gap * (columns - 1)) / columns;
    int shown = 0;
    for (QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        if (apply) {
            const int row = shown / columns;
            const int column = shown % columns;
            // Both edges are rounded from the exact position, so errors do not add up across a
            // row. Tiles of 152.5 with a gap of 10 span 0 to 153, then 163 to 315.
            const int x0 = int(std::round(column * (tileWidth + _gap)));
            const int x1 = int(std::round(column * (tileWidth + _gap) + tileWidth));
            QRect cell(0, rect.y() + row * (_tileHeight + _gap), x1 - x0, _tileHeight);
            // Columns run in the reading direction.
            const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
            // QRect::right() is the last pixel inside, hence the + 1 to mirror from the true edge.
            cell.moveLeft(rtl ? rect.right() + 1 - x1 : rect.x() + x0);
            item->setGeometry(cell);
        }
        ++shown;
    }
    // Rounds up for a partly filled row: 5 tiles in 4 columns give 8 / 4 = 2 rows.
    const int rows = (shown + columns - 1) / columns;
    return rows == 0 ? 0 : rows * _tileHeight + (rows - 1) * _gap;
}

int TileGridLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // Takes the margins off first, so the column count agrees with the one setGeometry() gets from
    // contentsRect().
    return arrange(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

QSize TileGridLayout::sizeHint() const
{
    return {_maxTileWidth * 3 + _gap * 2, heightForWidth(_maxTileWidth * 3 + _gap * 2)};
}

QSize TileGridLayout::minimumSize() const
{
    return {qMin(_maxTileWidth, 120), 0};
}

void TileGridLayout::setGeometry(const QRect &rect)
{
    // Stores the rectangle that contentsRect() reads below, so it has to come first.
    QLayout::setGeometry(rect);
    // Inside the margins: tiles keep their distance from the page's edges.
    arrange(contentsRect(), true);
    emit arranged();
}

} // namespace tamrik
