#pragma once
// The ring that shows which control holds the keyboard focus, the same everywhere: drawn round the focused
// button, chip or tab above whatever style sheet the control has, so a cashier without a mouse always sees
// where Space or Enter goes. Text fields show the focus with their own border, and a widget marked with
// markDrawsOwnFocus draws the ring itself (the product grid, round its current card). Not after a click
// (the mouse needs no ring), nor on the stop a window takes as it opens. The theme installs it once on the
// application.
#include <QRect>

class QApplication;
class QPainter;
class QWidget;

namespace tamrik {

void showKeyboardFocus(QApplication &app);

void markDrawsOwnFocus(QWidget *widget);
// A control marked so: a Tab stop of its own, keys moving within it.
bool drawsOwnFocus(const QWidget *widget);

// The ring's look, inside rect: a dark line with a white one within, which reads on white, orange and green.
void paintFocusRing(QPainter &painter, const QRect &rect, qreal radius);

} // namespace tamrik
