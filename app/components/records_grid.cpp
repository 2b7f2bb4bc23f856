/*
 * Routes taps by hand and sizes columns in two steps. A press, double click or release over a
 * control cell is kept from QTableView, and the release itself runs the control; other cells go on
 * to the base class, whose clicked signal runs the row tap. measureColumns takes natural widths
 * from the headings and the leading shown rows, then fitColumns spreads spare viewport width over
 * them. New or re-chosen rows need both steps in that order, a resize just the second. On-screen
 * row numbers are positions in the shown list, so keptRow translates them for the row tap and the
 * width cache.
 */
#include "components/records_grid.h"

#include "components/record_cell_delegate.h"
#include "components/records_model.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <numeric>

namespace tamrik {

namespace {

constexpr int kHeaderHeight = 44;
// Column widths come from the headings and the first rows: enough to size a list, cheap for 10,000 rows.
constexpr int kMeasuredRows = 500;

} // namespace

RecordsGrid::RecordsGrid(QWidget *parent)
    : QTableView(parent), _model(new RecordsModel(this)), _delegate(new RecordCellDelegate(_model, this))
{
    setObjectName(QStringLiteral("recordsGrid"));
    setModel(_model);
    setItemDelegate(_delegate);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // No gesture opens an editor by itself; mouseReleaseEvent calls edit() for a drop-down, which
    // this setting does not prevent.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RecordCellDelegate::kRowHeight);
    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    // No natural width is below this gap, since measureColumns adds it to every heading, so the
    // minimum does not widen a column behind fitColumns' back.
    header->setMinimumSectionSize(RecordCellDelegate::kColumnGap);
    alignHeadings();
    header->setFixedHeight(kHeaderHeight);
    // Half the gap on each side, 13 + 13 = 26 pixels, is the same amount measureColumns adds to
    // the heading's text width.
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background: rgba(249, 115, 22, 15); color: #1F2430; "
                                         "font-weight: 800; border: none; padding: 0 %1px; }")
                              .arg(RecordCellDelegate::kColumnGap / 2));
    setStyleSheet(QStringLiteral("QTableView { background: white; }"));
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &index) {
        const auto onRowTap = _onRowTap; // the tap may set a new one
        if (onRowTap && index.isValid())
            onRowTap(_model->keptRow(index.row()));
    });
}

void RecordsGrid::setRows(QStringList columns, QList<RecordRow> rows, std::optional<QList<int>> shown)
{
    // Without a selection each kept row is shown in its own place: three rows give 0, 1, 2.
    if (!shown) {
        shown.emplace(rows.size());
        std::iota(shown->begin(), shown->end(), 0);
    }
    // One empty entry per kept row, so widths of the former rows are forgotten. It is sized here
    // because rows is moved away in the next statement.
    _cellWidths = QList<QList<int>>(rows.size());
    _model->reset(std::move(columns), std::move(rows), std::move(*shown));
    measureColumns();
    fitColumns();
}

void RecordsGrid::showRows(QList<int> shown)
{
    // The width cache stays, as the kept rows are the same. Each index in shown must be that of a
    // kept row, because measureColumns indexes the cache with it directly.
    _model->show(std::move(shown));
    measureColumns();
    fitColumns();
}

void RecordsGrid::setRowTap(std::function<void(int)> onRowTap)
{
    _onRowTap = std::move(onRowTap);
    viewport()->setCursor(_onRowTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void RecordsGrid::measureColumns()
{
    const int columns = _model->columnCount();
    _naturalWidths = QList<int>(columns, 0);
    QFont headingFont = horizontalHeader()->font();
    // The same weight as the 800 in the header's style sheet; a lighter font would measure
    // headings narrower than they are drawn.
    headingFont.setWeight(QFont::ExtraBold);
    const QFontMetrics heading(headingFont);
    for (int c = 0; c < columns; ++c)
        _naturalWidths[c] = heading.horizontalAdvance(_model->columns().at(c)) + RecordCellDelegate::kColumnGap;
    const int rows = std::min(_model->rowCount(), kMeasuredRows);
    for (int r = 0; r < rows; ++r) {
        // The cache goes by kept index, so a row that moves within the shown list is not measured
        // again, while cell() takes the shown position r.
        QList<int> &widths = _cellWidths[_model->keptRow(r)];
        if (widths.isEmpty()) {
            widths.resize(columns);
            for (int c = 0; c < columns; ++c)
                widths[c] = RecordCellDelegate::cellWidth(_model->cell(r, c), font());
        }
        for (int c = 0; c < columns; ++c)
            _naturalWidths[c] = std::max(_naturalWidths.at(c), widths.at(c));
    }
}

void RecordsGrid::fitColumns()
{
    const int columns = int(_naturalWidths.size());
    // Nothing to share, and the division by columns below needs at least one.
    if (columns == 0)
        return;
    int natural = 0;
    for (int w : std::as_const(_naturalWidths))
        natural += w;
    // At least as wide as the body: the columns share what is left; wider ones scroll sideways.
    const int extra = std::max(0, viewport()->width() - natural);
    for (int c = 0; c < columns; ++c) {
        // The last column also takes the remainder, so the sum meets the viewport exactly. Natural
        // widths 100, 150 and 200 in 500 pixels leave 50: each gets 16, the last 2 more, giving
        // 116, 166 and 218.
        const int share = extra / columns + (c == columns - 1 ? extra % columns : 0);
        horizontalHeader()->resizeSection(c, _naturalWidths.at(c) + share);
    }
}

void RecordsGrid::alignHeadings()
{
    // At the start side, where the cells draw their values: the header's label is not mirrored by itself.
    horizontalHeader()->setDefaultAlignment(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft) |
                                            Qt::AlignVCenter);
}

void RecordsGrid::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        alignHeadings();
    QTableView::changeEvent(event);
}

void RecordsGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Natural widths do not depend on the viewport, so no text is measured while resizing.
    fitColumns();
}

QRect RecordsGrid::actionRect(int row, int column, int action) const
{
    return RecordCellDelegate::actionRect(visualRect(_model->index(row, column)), action, layoutDirection());
}

QRect RecordsGrid::controlRect(int row, int column) const
{
    return RecordCellDelegate::controlRect(visualRect(_model->index(row, column)), _model->cell(row, column), font(),
                                           layoutDirection());
}

// Goes by the kind of the cell, not by where its controls lie: blank space in such a cell and a
// disabled control count too.
bool RecordsGrid::onControls(QPoint viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return false;
    const RecordCell::Kind kind = _model->cell(index.row(), index.column()).kind;
    return kind == RecordCell::Kind::Actions || kind == RecordCell::Kind::Button || kind == RecordCell::Kind::Choice;
}

void RecordsGrid::mousePressEvent(QMouseEvent *event)
{
    if (!onControls(event->position().toPoint()))
        QTableView::mousePressEvent(event);
}

void RecordsGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The release that ends a double click still reaches mouseReleaseEvent, so the second of two
    // quick taps runs the control as well.
    if (!onControls(event->position().toPoint()))
        QTableView::mouseDoubleClickEvent(event);
}

void RecordsGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (!onControls(pos)) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    // The gaps beside and between controls are not the row either.
    const QModelIndex index = indexAt(pos);
    const RecordCell &cell = _model->cell(index.row(), index.column());
    // Other buttons do nothing on a control cell; on the remaining cells the base class has
    // already had them.
    if (event->button() != Qt::LeftButton)
        return;
    if (cell.kind != RecordCell::Kind::Actions) {
        // Button and Choice are the kinds left here. A tap beside the control, or on a disabled
        // one, ends without running the row tap.
        if (!cell.enabled || !controlRect(index.row(), index.column()).contains(pos))
            return;
        if (cell.kind == RecordCell::Kind::Choice) {
            edit(index);
            return;
        }
        const auto onTap = cell.onTap; // the cell may be gone once it ran
        if (onTap)
            onTap();
        return;
    }
    for (int i = 0; i < cell.actions.size(); ++i) {
        if (actionRect(index.row(), index.column(), i).contains(pos)) {
            // Copied because the action may replace the rows, which would leave cell dangling; the
            // loop must not go on after the call for the same reason.
            const auto onTap = cell.actions.at(i).onTap;
            if (onTap)
                onTap();
            return;
        }
    }
}

} // namespace tamrik
