/*
 * Answers the view in two lookups: a shown position gives a kept index through _shown, and that
 * index picks the row in _rows. reset() replaces columns, rows and the shown list together, show()
 * the list alone, both inside a model reset so that attached views discard their old indexes and
 * read the counts again. data() and flags() go through cell(), which answers a bad position with
 * an empty cell.
 */
#include "components/records_model.h"

namespace tamrik {

void RecordsModel::reset(QStringList columns, QList<RecordRow> rows, QList<int> shown)
{
    beginResetModel();
    _columns = std::move(columns);
    _rows = std::move(rows);
    _shown = std::move(shown);
    endResetModel();
}

void RecordsModel::show(QList<int> shown)
{
    beginResetModel();
    _shown = std::move(shown);
    endResetModel();
}

const RecordCell &RecordsModel::cell(int row, int column) const
{
    // Static because the caller gets a reference that must outlive this call.
    static const RecordCell kEmpty;
    const int kept = keptRow(row);
    // Catches the -1 of a position past the end.
    if (kept < 0 || kept >= _rows.size())
        return kEmpty;
    const RecordRow &cells = _rows.at(kept);
    return column >= 0 && column < cells.size() ? cells.at(column) : kEmpty;
}

int RecordsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(_shown.size());
}

int RecordsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_columns.size());
}

QVariant RecordsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const RecordCell &c = cell(index.row(), index.column());
    if (role == Qt::DisplayRole)
        return c.displayText();
    if (role == Qt::ToolTipRole && c.kind == RecordCell::Kind::Actions)
        return c.displayText();
    return {};
}

Qt::ItemFlags RecordsModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return base;
    const RecordCell &c = cell(index.row(), index.column());
    return c.kind == RecordCell::Kind::Choice && c.enabled ? base | Qt::ItemIsEditable : base;
}

QVariant RecordsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < _columns.size())
        return _columns.at(section);
    return {};
}

} // namespace tamrik
