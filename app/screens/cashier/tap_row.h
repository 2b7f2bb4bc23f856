#pragma once
// A list row that reacts to a tap anywhere on it (a press and a release inside), with a hover tint.
#include <QFrame>

#include <functional>

namespace tamrik {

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
