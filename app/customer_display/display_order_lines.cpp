/*
 * Paints the order as a stack of equal rows straight onto one widget, without a child widget per
 * line. setLines stores the list, the marked key and the palette, then sets the minimum height
 * from the row count so that an enclosing scroll area gets its range. paintEvent turns the exposed
 * rectangle into a span of row indexes and hands those rows to paintRow. setPulse changes nothing
 * but the marker bar's opacity, which paintRow reads when it meets the marked key.
 */
#include "customer_display/display_order_lines.h"

#include "core/screen_text.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

namespace tamrik {

using namespace display_view;

DisplayOrderLines::DisplayOrderLines(QWidget *parent)
    : QWidget(parent), _chipFont(displayFont(14, 600)), _nameFont(displayFont(16, 500)),
      _notesFont(displayFont(12.5, 400)), _cellFont(displayFont(14, 400)), _totalFont(displayFont(15.5, 600))
{
    setObjectName(QStringLiteral("orderLines"));
    // Opaque: it paints the screen's background itself, so the scroll area never shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DisplayOrderLines::setLines(const QList<DisplayLine> &lines, const std::optional<QString> &lastAddedKey,
                                 const Palette &palette)
{
    _lines = lines;
    // The texts are cut in the widget's own copy, so the caller's list stays as it was. The key is
    // left untouched because paintRow compares it with _lastAddedKey.
    for (DisplayLine &line : _lines) {
        line.name = screenText(line.name);
        line.notes = screenText(line.notes);
    }
    _lastAddedKey = lastAddedKey;
    _palette = palette;
    setMinimumHeight(contentHeight());
    update();
}

void DisplayOrderLines::setPulse(double pulse)
{
    _pulse = pulse;
    // Without a marked key no bar is drawn, so a pulse step needs no repaint.
    if (_lastAddedKey)
        update();
}

int DisplayOrderLines::contentHeight() const
{
    const int n = int(_lines.size());
    // Dividers lie between rows and not after the last one: 3 lines give 3 * 66 + 2 = 200 px.
    return n == 0 ? 0 : n * kRowHeight + (n - 1);
}

QRect DisplayOrderLines::rowRect(int index) const
{
    // The pitch is the row plus its 1 px divider, so row 2 starts at y = 134. paintEvent divides
    // by the same pitch, and the two must change together.
    return QRect(0, index * (kRowHeight + 1), width(), kRowHeight);
}

QString DisplayOrderLines::qtyText(const DisplayLine &line)
{
    return QStringLiteral("×") + _qtyLabel(line.qty);
}

void DisplayOrderLines::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setLayoutDirection(Qt::RightToLeft);
    const QRect dirty = event->rect();
    painter.fillRect(dirty, _palette.bg);
    // A divider counts with the row above it: y = 133 gives index 1, y = 134 gives index 2. The
    // bounds keep an exposed area below the last row, or an empty list, from indexing outside
    // _lines.
    const int first = qMax(0, dirty.top() / (kRowHeight + 1));
    const int last = qMin(int(_lines.size()) - 1, dirty.bottom() / (kRowHeight + 1));
    for (int i = first; i <= last; ++i) {
        const QRect row = rowRect(i);
        paintRow(painter, _lines.at(i), row);
        if (i + 1 < _lines.size())
            painter.fillRect(QRect(kDividerInset, row.bottom() + 1, width() - 2 * kDividerInset, 1), _palette.line);
    }
}

void DisplayOrderLines::paintRow(QPainter &painter, const DisplayLine &line, const QRect &row) const
{
    // Right to left: chip, name and notes, then the three cells towards the left edge.
    int right = row.right() + 1 - kRowPadding;
    const QRect chip(right - kChip, row.top() + (row.height() - kChip) / 2, kChip, kChip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_palette.chip);
    painter.drawRoundedRect(chip, 10, 10);
    painter.setFont(_chipFont);
    painter.setPen(_palette.faint);
    painter.drawText(chip, Qt::AlignCenter, _initial(line.name));
    right = chip.left() - 12;

    // The cells have fixed widths and the name takes what is left. In a row 600 px wide the chip
    // spans 544 to 586, the cells end at 232, and the name gets 532 - 244 = 288 px.
    int left = row.left() + kRowPadding;
    const QRect total(left, row.top(), kTotalCell, row.height());
    left += kTotalCell;
    const QRect unit(left, row.top(), kUnitCell, row.height());
    left += kUnitCell;
    const QRect qty(left, row.top(), kQtyCell, row.height());
    left += kQtyCell + 12;

    painter.setFont(_cellFont);
    painter.setPen(_palette.muted);
    painter.drawText(qty, Qt::AlignCenter, qtyText(line));
    // The painter runs right to left, which would mirror AlignLeft. AlignAbsolute keeps the
    // amounts at the physical left of their cells.
    painter.drawText(unit, Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute, _money(line.unitPrice));
    painter.setFont(_totalFont);
    painter.setPen(_palette.text);
    painter.drawText(total, Qt::AlignLeft | Qt::AlignVCenter | Qt::AlignAbsolute, _money(line.lineTotal));

    // A very narrow row would make this negative, so it stops at 0.
    const int nameWidth = qMax(0, right - left);
    const bool notes = !line.notes.trimmed().isEmpty();
    const QFontMetricsF nameMetrics(_nameFont);
    const QFontMetricsF notesMetrics(_notesFont);
    // Name and notes are centred as one block; blank notes add no height, which leaves the name
    // centred alone.
    const double block = nameMetrics.height() + (notes ? notesMetrics.height() : 0);
    double y = row.top() + (row.height() - block) / 2;
    const int start = Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute | Qt::TextSingleLine;
    painter.setFont(_nameFont);
    painter.setPen(_palette.text);
    painter.drawText(QRectF(left, y, nameWidth, nameMetrics.height()), start,
                     nameMetrics.elidedText(line.name, Qt::ElideRight, nameWidth));
    if (notes) {
        y += nameMetrics.height();
        painter.setFont(_notesFont);
        painter.setPen(_palette.muted);
        painter.drawText(QRectF(left, y, nameWidth, notesMetrics.height()), start,
                         notesMetrics.elidedText(line.notes, Qt::ElideRight, nameWidth));
    }

    const double opacity = barOpacity();
    if (_lastAddedKey && line.key == *_lastAddedKey && opacity > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(_palette.accent, opacity));
        painter.drawRoundedRect(QRectF(row.right() + 1 - 2, row.top() + 10, 2, row.height() - 20), 2, 2);
    }
}

} // namespace tamrik
