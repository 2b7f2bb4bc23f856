#pragma once
// One open ticket in the selling screen's header: "#<n>", filled orange when it is the current one, with a
// small close mark while more than one ticket is open. The screen decides what a tap does.
#include <QFrame>

class QLabel;
class QToolButton;

namespace tamrik {

class TicketChip : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool current READ isCurrent)
public:
    // number: the ticket's position counted from 1, as shown.
    TicketChip(int number, bool current, bool closable, QWidget *parent = nullptr);
    bool isCurrent() const { return _current; }
    // The close mark's tooltip and accessible name (a screen reader reads "×" as nothing useful).
    void setCloseName(const QString &name);

signals:
    void tapped();
    void closeTapped();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Space or Enter on the focused chip taps it, as on any button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool _current;
    QToolButton *_close = nullptr;
};

} // namespace tamrik
