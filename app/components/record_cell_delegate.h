#pragma once
// Draws the cell values of a RecordsModel: styled text with its second line, status pills and icon
// controls, from the start side of the reading direction, 26 pixels between columns.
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

    // The width the cell needs in base font, gap included.
    static int cellWidth(const RecordCell &cell, const QFont &base);
    // Where the i-th control of a cell lies inside cellRect.
    static QRect actionRect(const QRect &cellRect, int i, Qt::LayoutDirection direction);

private:
    const RecordsModel *_model;
};

} // namespace tamrik
