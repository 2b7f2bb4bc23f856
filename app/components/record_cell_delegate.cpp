#include "components/record_cell_delegate.h"

#include "components/records_model.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace tamrik {

namespace {

constexpr int kPad = RecordCellDelegate::kColumnGap / 2;
constexpr int kSubFontPx = 11;
constexpr int kActionSpacing = 4;
const QColor kDivider(0xE5E7EB);

QFont weighted(const QFont &base, int weight)
{
    QFont font = base;
    font.setWeight(QFont::Weight(weight));
    return font;
}

QFont sized(const QFont &base, int px, int weight)
{
    QFont font = weighted(base, weight);
    font.setPixelSize(px);
    return font;
}

QFont pillFont(const QFont &base)
{
    return sized(base, kPillFontPx, QFont::Bold);
}

QFont subFont(const RecordCell &cell, const QFont &base)
{
    return sized(base, kSubFontPx, cell.subWeight);
}

// The content area of a cell, inside the half gaps on both sides.
QRect inner(const QRect &cellRect)
{
    return cellRect.adjusted(kPad, 0, -kPad, 0);
}

// A rectangle of the given size at the start side of area, centred vertically.
QRect atStart(const QRect &area, QSize size, Qt::LayoutDirection direction)
{
    const QRect logical(area.left(), area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    return QStyle::visualRect(direction, area, logical);
}

} // namespace

RecordCellDelegate::RecordCellDelegate(const RecordsModel *model, QObject *parent)
    : QStyledItemDelegate(parent), _model(model)
{
}

int RecordCellDelegate::cellWidth(const RecordCell &cell, const QFont &base)
{
    switch (cell.kind) {
    case RecordCell::Kind::Pill:
        return QFontMetrics(pillFont(base)).horizontalAdvance(cell.text) + 2 * kPillPadX + kColumnGap;
    case RecordCell::Kind::Outlined:
        return QFontMetrics(sized(base, kOutlinedFontPx, QFont::Normal)).horizontalAdvance(cell.text) + 2 * kPillPadX +
               kColumnGap;
    case RecordCell::Kind::Actions:
        return int(cell.actions.size()) * (kActionBox + kActionSpacing) + kColumnGap;
    case RecordCell::Kind::Text:
        break;
    }
    int width = QFontMetrics(weighted(base, cell.weight)).horizontalAdvance(cell.text);
    if (!cell.subText.isEmpty())
        width = std::max(width, QFontMetrics(subFont(cell, base)).horizontalAdvance(cell.subText));
    return width + kColumnGap;
}

QRect RecordCellDelegate::actionRect(const QRect &cellRect, int i, Qt::LayoutDirection direction)
{
    const QRect area = inner(cellRect);
    const QRect logical(area.left() + i * (kActionBox + kActionSpacing), area.top() + (area.height() - kActionBox) / 2,
                        kActionBox, kActionBox);
    return QStyle::visualRect(direction, area, logical);
}

QSize RecordCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {cellWidth(_model->cell(index.row(), index.column()), option.font), kRowHeight};
}

void RecordCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const RecordCell &cell = _model->cell(index.row(), index.column());
    const QRect rect = option.rect;
    const Qt::LayoutDirection direction = option.direction;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(kDivider);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const QColor textColor = cell.color.isValid() ? cell.color : option.palette.color(QPalette::Text);
    const QRect area = inner(rect);
    const Qt::Alignment start = QStyle::visualAlignment(direction, Qt::AlignLeft);
    switch (cell.kind) {
    case RecordCell::Kind::Pill: {
        const QFont font = pillFont(option.font);
        const QFontMetrics metrics(font);
        const QSize size(metrics.horizontalAdvance(cell.text) + 2 * kPillPadX, metrics.height() + 2 * kPillPadY);
        const QRect pill = atStart(area, size, direction);
        QColor tint = textColor;
        tint.setAlphaF(kPillTint);
        QPainterPath path;
        path.addRoundedRect(pill, kPillRadius, kPillRadius);
        painter->fillPath(path, tint);
        painter->setFont(font);
        painter->setPen(textColor);
        painter->drawText(pill, Qt::AlignCenter, cell.text);
        break;
    }
    case RecordCell::Kind::Outlined: {
        const QFont font = sized(option.font, kOutlinedFontPx, QFont::Normal);
        const QFontMetrics metrics(font);
        const QSize size(metrics.horizontalAdvance(cell.text) + 2 * kPillPadX, metrics.height() + 2 * kPillPadY);
        const QRectF box = QRectF(atStart(area, size, direction)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(kDivider);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, kOutlinedRadius, kOutlinedRadius);
        painter->setFont(font);
        painter->setPen(textColor);
        painter->drawText(box, Qt::AlignCenter, cell.text);
        break;
    }
    case RecordCell::Kind::Actions:
        for (int i = 0; i < cell.actions.size(); ++i) {
            const RecordAction &action = cell.actions.at(i);
            const QRect box = actionRect(rect, i, direction);
            const QRect icon(box.center().x() - kActionIcon / 2 + 1, box.center().y() - kActionIcon / 2 + 1,
                             kActionIcon, kActionIcon);
            painter->drawPixmap(
                icon, appIconPixmap(action.icon, action.color, kActionIcon, painter->device()->devicePixelRatioF()));
        }
        break;
    case RecordCell::Kind::Text: {
        const QFont font = weighted(option.font, cell.weight);
        const QFontMetrics metrics(font);
        painter->setPen(textColor);
        painter->setFont(font);
        if (cell.leftToRight) {
            // Laid out left to right, still placed at the start of the cell.
            const QString shown = metrics.elidedText(cell.text, Qt::ElideRight, area.width());
            const QRect box = atStart(area, QSize(metrics.horizontalAdvance(shown), area.height()), direction);
            painter->drawText(
                box, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextForceLeftToRight, shown);
            break;
        }
        if (cell.subText.isEmpty()) {
            painter->drawText(area, int(start | Qt::AlignVCenter) | Qt::TextSingleLine,
                              metrics.elidedText(cell.text, Qt::ElideRight, area.width()));
            break;
        }
        const QFont second = subFont(cell, option.font);
        const QFontMetrics secondMetrics(second);
        const int top = area.top() + (area.height() - metrics.height() - secondMetrics.height() - 2) / 2;
        const QRect first(area.left(), top, area.width(), metrics.height());
        painter->drawText(first, int(start | Qt::AlignVCenter),
                          metrics.elidedText(cell.text, Qt::ElideRight, area.width()));
        painter->setPen(cell.subColor);
        painter->setFont(second);
        const QRect below(area.left(), first.bottom() + 2, area.width(), secondMetrics.height());
        painter->drawText(below, int(start | Qt::AlignVCenter),
                          secondMetrics.elidedText(cell.subText, Qt::ElideRight, area.width()));
        break;
    }
    }
    painter->restore();
}

} // namespace tamrik
