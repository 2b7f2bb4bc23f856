#pragma once
// A small label of a state: the text in its colour on a pale tint of the same colour, optionally with a
// thin border of it. The branch cards and the e-invoicing lists put them beside their records.
#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace tamrik {

// 11 px bold, the colour at 12 % behind it, corner radius 8, inset 8 by 3; bordered adds the colour at 30 %.
QLabel *tintedBadge(const QString &text, const QColor &color, bool bordered, QWidget *parent = nullptr);

} // namespace tamrik
