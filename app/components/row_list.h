#pragma once
// A vertical list of rows that scrolls: rows go into layout before its final stretch.
#include <QString>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace tamrik {

struct RowList {
    QScrollArea *scroll = nullptr;
    QWidget *rows = nullptr;
    QVBoxLayout *layout = nullptr;
};

RowList makeRowList(QWidget *parent, const QString &objectName);

} // namespace tamrik
