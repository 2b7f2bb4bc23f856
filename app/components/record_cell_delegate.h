#pragma once
// Draws the cell values of a RecordsModel: styled text with its second line, status pills, icon
// controls, text buttons and drop-downs, from the start side of the reading direction, 26 pixels between
// columns. A drop-down's list is an editor made when the cell is tapped and gone once it closes.
#include "components/record_cell.h"

#include <QStyledItemDelegate>

namespace tamrik {

class RecordsModel;

class RecordCellDelegate : public QStyledItemDelegate
{
public:
    static constexpr int kColumnGap = 26;
    static constexpr int kRowHeight = 52;
    static constexpr int kActionBox = 30;
    static constexpr int kActionIcon = 20;

    explicit RecordCellDelegate(const RecordsModel *model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The choice is sent when it is made; the editor neither reads nor writes the model.
    void setEditorData(QWidget *, const QModelIndex &) const override {}
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

    // The width the cell needs in base font, gap included.
    static int cellWidth(const RecordCell &cell, const QFont &base);
    // Where the i-th control of a cell lies inside cellRect.
    static QRect actionRect(const QRect &cellRect, int i, Qt::LayoutDirection direction);
    // Where a text button or a drop-down of the cell lies inside cellRect; an empty rectangle for the
    // other kinds.
    static QRect controlRect(const QRect &cellRect, const RecordCell &cell, const QFont &base,
                             Qt::LayoutDirection direction);

private:
    const RecordsModel *_model;
};

} // namespace tamrik
