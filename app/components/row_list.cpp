/*
 * Builds the scroll area and its inner widget, which follows the viewport's width, leaving
 * vertical scrolling alone.
 */
#include "components/row_list.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamrik {

RowList makeRowList(QWidget *parent, const QString &objectName)
{
    RowList list;
    list.scroll = new QScrollArea(parent);
    list.scroll->setObjectName(objectName);
    list.scroll->setFrameShape(QFrame::NoFrame);
    list.scroll->setWidgetResizable(true);
    list.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.rows = new QWidget(list.scroll);
    list.layout = new QVBoxLayout(list.rows);
    list.layout->setContentsMargins(0, 0, 0, 0);
    list.layout->setSpacing(0);
    // Takes the spare height, so a few rows stay at the top; inserting at count() - 1 keeps it
    // last.
    list.layout->addStretch(1);
    list.scroll->setWidget(list.rows);
    return list;
}

} // namespace tamrik
