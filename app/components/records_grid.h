#pragma once
// The data table of the list pages: one row of cell values per record, the headings tinted orange,
// columns 26 px apart that stretch to the width when narrow and scroll sideways when wide. Controls inside
// cells (icons, text buttons, drop-downs) run their own action; a tap elsewhere on a row runs the row tap,
// when there is one.
#include "components/record_cell.h"

#include <QStringList>
#include <QTableView>

#include <functional>
#include <optional>

namespace tamrik {

class RecordCellDelegate;
class RecordsModel;

class RecordsGrid : public QTableView
{
    Q_OBJECT
public:
    explicit RecordsGrid(QWidget *parent = nullptr);

    // Keeps rows and shows those at the indices of shown, in that order; none: every row.
    void setRows(QStringList columns, QList<RecordRow> rows, std::optional<QList<int>> shown = std::nullopt);
    // Shows other kept rows, building none.
    void showRows(QList<int> shown);
    // None: rows do not react to taps. A tap passes the index of its row among the kept rows.
    void setRowTap(std::function<void(int)> onRowTap);
    const RecordsModel *records() const { return _model; }
    // Where the i-th control of a cell lies, in the viewport.
    QRect actionRect(int row, int column, int action) const;
    // Where the text button or the drop-down of a cell lies, in the viewport; empty for other cells.
    QRect controlRect(int row, int column) const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void alignHeadings();
    bool onControls(QPoint viewportPos) const;
    void measureColumns();
    void fitColumns();

    RecordsModel *_model;
    RecordCellDelegate *_delegate;
    std::function<void(int)> _onRowTap;
    QList<int> _naturalWidths;
    // The width of each cell of a kept row, measured when the row first counts for the columns; empty
    // until then.
    QList<QList<int>> _cellWidths;
};

} // namespace tamrik
