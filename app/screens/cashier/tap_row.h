#pragma once
// A list row that reacts to a tap anywhere on it (a press and a release inside), with a hover tint.
#include <QFrame>

#include <functional>

class QBoxLayout;

namespace tamrik {

// Takes every row out of a list's column of rows, all but its last item (the stretch below them). Each row
// leaves the widget tree at once, since its object names belong to the new rows, and is deleted later, since
// it may be the row whose tap is being handled.
void removeRows(QBoxLayout *rows);

class TapRow : public QFrame
{
public:
    explicit TapRow(std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> _onTap;
    bool _pressed = false;
};

} // namespace tamrik
