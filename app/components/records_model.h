#pragma once
// The rows of a records table as a Qt item model: one cell value per column, the column headings as
// the horizontal header. Qt::DisplayRole gives what a cell shows as text. The model keeps every row it
// was given and shows some of them, so that a search shows other rows without building any.
#include "components/record_cell.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace tamrik {

class RecordsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Keeps rows and shows those at the indices of shown, in that order.
    void reset(QStringList columns, QList<RecordRow> rows, QList<int> shown);
    // Shows other kept rows; the kept rows stay as they are.
    void show(QList<int> shown);
    const QStringList &columns() const { return _columns; }
    // Every kept row, shown or not.
    const QList<RecordRow> &rows() const { return _rows; }
    // The index among the kept rows of the row shown at row; -1 past the end.
    int keptRow(int row) const { return _shown.value(row, -1); }
    // An empty text cell where a row holds fewer cells than there are columns.
    const RecordCell &cell(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // An enabled drop-down cell is editable: the view opens its list as the cell's editor.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList _columns;
    QList<RecordRow> _rows;
    QList<int> _shown;
};

} // namespace tamrik
