#pragma once
// The rows of a records table as a Qt item model: one cell value per column, the column headings as
// the horizontal header. Qt::DisplayRole gives what a cell shows as text.
#include "components/record_cell.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace tamrik {

class RecordsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void reset(QStringList columns, QList<RecordRow> rows);
    const QStringList &columns() const { return _columns; }
    const QList<RecordRow> &rows() const { return _rows; }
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
};

} // namespace tamrik
