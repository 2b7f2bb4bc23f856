#pragma once
// Where a table draws its headings and its cells, column by column, read from its painting: a heading that
// stands at the other end of its column from the values under it shows here as it shows on the screen.
#include "support/glyph_ink.h"

#include <QHeaderView>
#include <QList>
#include <QTableView>

namespace tamrik::test {

struct ColumnInk {
    QRect section; // the column's heading, in the view's viewport coordinates (x) and the header's (y)
    QRect heading; // the heading text's ink, same coordinates
    QRect cell;    // the ink of the column's cell in row, in the viewport's coordinates
};

// Faint enough to take in a pill's tint and an outline, so a cell's ink starts where its box does.
inline constexpr float kFaintInk = 0.05f;

inline QList<ColumnInk> columnInk(QTableView *view, int row = 0)
{
    QHeaderView *header = view->horizontalHeader();
    const QImage headings = header->grab().toImage();
    const QImage body = view->viewport()->grab().toImage();
    const qreal ratio = headings.devicePixelRatio();
    const auto inkIn = [ratio](const QImage &picture, const QRect &area) {
        const QRect pixels(area.topLeft() * ratio, area.size() * ratio);
        const QRect ink = inkBounds(inkOf(picture.copy(pixels)), kFaintInk);
        return QRect(area.topLeft() + ink.topLeft() / ratio, ink.size() / ratio);
    };
    QList<ColumnInk> out;
    for (int c = 0; c < header->count(); ++c) {
        const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c), header->height());
        // Clear of the line between rows, which spans the whole width, and of what the viewport cuts off.
        const QRect cell =
            view->visualRect(view->model()->index(row, c)).adjusted(0, 2, 0, -2) & view->viewport()->rect();
        out.append({section, inkIn(headings, section), inkIn(body, cell)});
    }
    return out;
}

// Glyphs stand a pixel or two inside their advance: a heading and its values this close read as one edge.
inline constexpr int kSameEdgePx = 3;

// How far a heading's text stands from its cell's at the side the language starts from, in pixels (0: the
// same edge).
inline int startEdgeGap(const ColumnInk &column, Qt::LayoutDirection direction)
{
    return direction == Qt::RightToLeft ? std::abs(column.heading.right() - column.cell.right())
                                        : std::abs(column.heading.left() - column.cell.left());
}

} // namespace tamrik::test
