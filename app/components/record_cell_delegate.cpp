/*
 * Measures, places and draws the cells of a records table straight from the model's RecordCell
 * values. Measuring and painting share the same font helpers and paddings, so a column sized by
 * cellWidth() matches what paint() draws; a change to one side needs the same change in the other.
 * Positions are worked out left to right and then mirrored inside the cell's content area for
 * right-to-left layouts. Only an enabled drop-down gets a real widget, made by createEditor(), and
 * it hands the choice back through the cell's onChoose.
 */
#include "components/record_cell_delegate.h"

#include "components/records_model.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tamrik {

namespace {

// Half the gap on each side of a cell: the contents of two neighbours end up a full kColumnGap
// apart, which is why cellWidth() adds the gap once.
constexpr int kPad = RecordCellDelegate::kColumnGap / 2;
constexpr int kSubFontPx = 11;
constexpr int kActionSpacing = 4;
const QColor kDivider(0xE5E7EB);
// A text button: the program's plain button, bold text inset 12 by 6, at least 36 high.
constexpr int kButtonPadX = 12;
constexpr int kButtonMinHeight = 36;
// A drop-down: its text, then a small chevron.
constexpr int kChevronGap = 6;
constexpr int kChevronWidth = 9;
constexpr int kChevronHeight = 5;
constexpr int kChoiceItemHeight = 48;

// Cells keep their weight as an int, while setWeight() takes the enum, hence the cast.
QFont weighted(const QFont &base, int weight)
{
    QFont font = base;
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The pixel size replaces whatever size the base font had, so these texts do not grow with the
// table's font.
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

QFont controlFont(const QFont &base)
{
    return weighted(base, QFont::Bold);
}

// The width of a button's or a drop-down's box for its text.
int controlWidth(const RecordCell &cell, const QFontMetrics &metrics)
{
    // Whole pixels round a fractional advance down: one more keeps a text that fits from being elided.
    const int text = metrics.horizontalAdvance(cell.text) + 1;
    // A text measured at 40 px counts as 41: a drop-down is then 41 + 6 + 9 = 56 wide, a button 41
    // + 24 = 65.
    return cell.kind == RecordCell::Kind::Choice ? text + kChevronGap + kChevronWidth : text + 2 * kButtonPadX;
}

// The content area of a cell, inside the half gaps on both sides.
QRect inner(const QRect &cellRect)
{
    return cellRect.adjusted(kPad, 0, -kPad, 0);
}

// A rectangle of the given size at the start side of area, centred vertically.
QRect atStart(const QRect &area, QSize size, Qt::LayoutDirection direction)
{
    // A box 20 high in an area 50 high starts 15 below its top. The rectangle is built at the left
    // edge, and visualRect() moves it to the right edge when the direction is right to left.
    const QRect logical(area.left(), area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    return QStyle::visualRect(direction, area, logical);
}

} // namespace

RecordCellDelegate::RecordCellDelegate(const RecordsModel *model, QObject *parent)
    : QStyledItemDelegate(parent), _model(model)
{
}

// Gives the width a cell needs to show its content, column gap included. Each kind is measured in
// the font paint() uses for it; measuring in another font would cut texts short or leave the
// column too wide.
int RecordCellDelegate::cellWidth(const RecordCell &cell, const QFont &base)
{
    switch (cell.kind) {
    case RecordCell::Kind::Pill:
        return QFontMetrics(pillFont(base)).horizontalAdvance(cell.text) + 2 * kPillPadX + kColumnGap;
    case RecordCell::Kind::Outlined:
        return QFontMetrics(sized(base, kOutlinedFontPx, QFont::Normal)).horizontalAdvance(cell.text) + 2 * kPillPadX +
               kColumnGap;
    case RecordCell::Kind::Actions:
        // Each control counts with its spacing, the last one too, matching the step that
        // actionRect() uses.
        return int(cell.actions.size()) * (kActionBox + kActionSpacing) + kColumnGap;
    case RecordCell::Kind::Button:
    case RecordCell::Kind::Choice: {
        // A drop-down is as wide as its widest entry, so a choice does not change the column.
        RecordCell widest = cell;
        // Entries are compared in the bold font they are drawn in. A button has no choices, so the
        // loop leaves its own text as the widest.
        const QFontMetrics metrics(controlFont(base));
        for (const RecordChoice &c : cell.choices)
            if (metrics.horizontalAdvance(c.text) > metrics.horizontalAdvance(widest.text))
                widest.text = c.text;
        return controlWidth(widest, metrics) + kColumnGap;
    }
    case RecordCell::Kind::Text:
        break;
    }
    // Only text cells get here. The two lines have different fonts, so each is measured in its own
    // and the wider one decides.
    int width = QFontMetrics(weighted(base, cell.weight)).horizontalAdvance(cell.text);
    if (!cell.subText.isEmpty())
        width = std::max(width, QFontMetrics(subFont(cell, base)).horizontalAdvance(cell.subText));
    return width + kColumnGap;
}

// Returns the box of control i, counted from the start side: in a right-to-left table control 0 is
// the rightmost. The index is not checked against the cell's actions, and the box is not cut to
// the cell, so a narrow column lets later boxes run past its edge.
QRect RecordCellDelegate::actionRect(const QRect &cellRect, int i, Qt::LayoutDirection direction)
{
    const QRect area = inner(cellRect);
    const QRect logical(area.left() + i * (kActionBox + kActionSpacing), area.top() + (area.height() - kActionBox) / 2,
                        kActionBox, kActionBox);
    return QStyle::visualRect(direction, area, logical);
}

// Returns the box of a button or drop-down, and an empty rectangle for the other kinds. It makes
// base bold itself, so callers pass the table's plain font.
QRect RecordCellDelegate::controlRect(const QRect &cellRect, const RecordCell &cell, const QFont &base,
                                      Qt::LayoutDirection direction)
{
    if (cell.kind != RecordCell::Kind::Button && cell.kind != RecordCell::Kind::Choice)
        return {};
    const QRect area = inner(cellRect);
    const QFontMetrics metrics(controlFont(base));
    // The box never outgrows the content area. Bold text 18 high gives 30, raised to the minimum
    // of 36; text 28 high gives 40; a lower row cuts either down to its own height.
    const QSize size(std::min(controlWidth(cell, metrics), area.width()),
                     std::min(std::max(metrics.height() + 12, kButtonMinHeight), area.height()));
    return atStart(area, size, direction);
}

QSize RecordCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The height is the same for every kind, so a second line has to fit inside kRowHeight.
    return {cellWidth(_model->cell(index.row(), index.column()), option.font), kRowHeight};
}

void RecordCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const RecordCell &cell = _model->cell(index.row(), index.column());
    const QRect rect = option.rect;
    const Qt::LayoutDirection direction = option.direction;
    // The view uses the same painter for other cells, so pens, fonts and brushes set here must not
    // leak. Every case below leaves the switch with break, not return, so that restore() at the
    // end is reached.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The base class's paint() is not called, so this delegate draws no selection or focus look;
    // the divider goes first, under the content.
    painter->setPen(kDivider);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const QColor textColor = cell.color.isValid() ? cell.color : option.palette.color(QPalette::Text);
    const QRect area = inner(rect);
    // Turns left into right for a right-to-left table. The result is marked as absolute, so
    // drawText() does not mirror it a second time.
    const Qt::Alignment start = QStyle::visualAlignment(direction, Qt::AlignLeft);
    switch (cell.kind) {
    case RecordCell::Kind::Pill: {
        const QFont font = pillFont(option.font);
        const QFontMetrics metrics(font);
        // The same horizontal padding as in cellWidth(), so the pill fills its column exactly up
        // to the gap.
        const QSize size(metrics.horizontalAdvance(cell.text) + 2 * kPillPadX, metrics.height() + 2 * kPillPadY);
        const QRect pill = atStart(area, size, direction);
        // The background comes from the resolved text colour, so a pill without a colour of its
        // own is still tinted.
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
        // The half-pixel inset puts the one-pixel outline on pixel centres. Without it
        // antialiasing would smear the line over two pixels and past the box.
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
            // QRect::center() rounds down for even sizes, and the + 1 makes up for it: an 18 px
            // icon in a 32 px box has its centre at 15, starts at 15 - 9 + 1 = 7 and leaves 7 px
            // on both sides.
            const QRect icon(box.center().x() - kActionIcon / 2 + 1, box.center().y() - kActionIcon / 2 + 1,
                             kActionIcon, kActionIcon);
            // The pixmap is made for the device's pixel ratio, so icons stay sharp on high-density
            // screens.
            painter->drawPixmap(
                icon, appIconPixmap(action.icon, action.color, kActionIcon, painter->device()->devicePixelRatioF()));
        }
        break;
    case RecordCell::Kind::Button:
    case RecordCell::Kind::Choice: {
        const QFont font = controlFont(option.font);
        const QFontMetrics metrics(font);
        const QRect box = controlRect(rect, cell, option.font, direction);
        const bool choice = cell.kind == RecordCell::Kind::Choice;
        // Disabled wins over any colour. An enabled drop-down takes the colour of its chosen
        // entry, while a button ignores the cell's colour.
        QColor ink = !cell.enabled ? AppTheme::kDisabledText : choice ? textColor : AppTheme::kTextButtonText;
        painter->setFont(font);
        painter->setPen(ink);
        if (!choice) {
            painter->drawText(box, int(Qt::AlignCenter) | Qt::TextSingleLine,
                              metrics.elidedText(cell.text, Qt::ElideRight, box.width() - 2 * kButtonPadX));
            break;
        }
        // In a column narrower than the chevron and its gap the text gets width 0 rather than a
        // negative one. A full 56 px box leaves 41 for the text.
        const int textWidth = std::max(0, box.width() - kChevronGap - kChevronWidth);
        const QRect logicalText(box.left(), box.top(), textWidth, box.height());
        const QRect textBox = QStyle::visualRect(direction, box, logicalText);
        painter->drawText(textBox, int(start | Qt::AlignVCenter) | Qt::TextSingleLine,
                          metrics.elidedText(cell.text, Qt::ElideRight, textWidth));
        // QRect::right() is the last pixel inside, so the + 1 makes the chevron end flush with the
        // box: in one spanning 0 to 55 it covers 47 to 55. Mirroring then moves it to the left end
        // in a right-to-left table.
        const QRect logicalChevron(box.right() - kChevronWidth + 1, box.center().y() - kChevronHeight / 2,
                                   kChevronWidth, kChevronHeight);
        // As a QRectF the corners lie on the true edges, so the tip falls exactly midway, 4.5 px
        // from either end.
        const QRectF chevron = QStyle::visualRect(direction, box, logicalChevron);
        QPainterPath mark;
        mark.moveTo(chevron.topLeft());
        mark.lineTo(chevron.center().x(), chevron.bottom());
        mark.lineTo(chevron.topRight());
        painter->setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // With no brush the path stays an open V instead of a filled triangle.
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(mark);
        break;
    }
    case RecordCell::Kind::Text: {
        const QFont font = weighted(option.font, cell.weight);
        const QFontMetrics metrics(font);
        painter->setPen(textColor);
        painter->setFont(font);
        if (cell.leftToRight) {
            // Laid out left to right, still placed at the start of the cell.
            const QString shown = metrics.elidedText(cell.text, Qt::ElideRight, area.width());
            // The box is measured from the elided text, so it hugs what is really drawn. Its
            // position follows the table's direction, while the flags below keep the characters in
            // left-to-right order.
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
        // Centres both lines as one block with 2 px set aside between them. In an area 60 high
        // with lines of 18 and 14, the first starts at (60 - 18 - 14 - 2) / 2 = 13 and the second
        // at 32.
        const int top = area.top() + (area.height() - metrics.height() - secondMetrics.height() - 2) / 2;
        const QRect first(area.left(), top, area.width(), metrics.height());
        painter->drawText(first, int(start | Qt::AlignVCenter),
                          metrics.elidedText(cell.text, Qt::ElideRight, area.width()));
        // The second line always uses its own colour, whatever colour the first one has.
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

// Makes the drop-down list for an enabled choice cell. Returning null for the other cells means
// that no editor opens on them. The popup is started by a timer bound to the box, so if the editor
// is destroyed before the event loop runs again, the call is dropped.
QWidget *RecordCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    const RecordCell &cell = _model->cell(index.row(), index.column());
    if (cell.kind != RecordCell::Kind::Choice || !cell.enabled)
        return nullptr;
    auto *box = new QComboBox(parent);
    box->setObjectName(cell.controlName);
    box->setFrame(false);
    box->setFont(option.font);
    const QFont bold = controlFont(option.font);
    for (const RecordChoice &c : cell.choices) {
        box->addItem(c.text);
        // The entry just added is the last one. Its colour and the bold font are set per item, so
        // the open list looks like the closed cell.
        const int i = box->count() - 1;
        box->setItemData(i, c.color, Qt::ForegroundRole);
        box->setItemData(i, bold, Qt::FontRole);
    }
    // Set by code, this does not emit activated, so opening the list does not run onChoose.
    box->setCurrentIndex(cell.chosen);
    box->setStyleSheet(QStringLiteral("QComboBox { color: %1; font-weight: bold; background: white; } "
                                      "QComboBox QAbstractItemView::item { min-height: %2px; }")
                           .arg(cell.color.name())
                           .arg(kChoiceItemHeight));
    // activated, not currentIndexChanged: choosing the entry already shown sends it again. The editor
    // closes first: what the choice runs may rebuild the rows.
    const std::function<void(int)> onChoose = cell.onChoose;
    // createEditor() is const, but emitting closeEditor needs a non-const delegate. As the context
    // of the connection, self also ends it when the delegate is destroyed.
    auto *self = const_cast<RecordCellDelegate *>(this);
    // The lambda holds its own copy of onChoose, because the cell it came from may be gone once
    // the rows are rebuilt.
    connect(box, &QComboBox::activated, self, [self, box, onChoose](int chosen) {
        emit self->closeEditor(box, QAbstractItemDelegate::NoHint);
        // Calling an empty std::function would throw, so a cell without a handler just closes its
        // list.
        if (onChoose)
            onChoose(chosen);
    });
    // The list opens once the view has placed the editor over the cell.
    QTimer::singleShot(0, box, &QComboBox::showPopup);
    return box;
}

} // namespace tamrik
