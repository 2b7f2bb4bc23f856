#pragma once
// A small turning arc: the busy sign of buttons and loading views.
#include <QColor>
#include <QWidget>

class QTimer;

namespace tamrik {

class Spinner : public QWidget
{
public:
    Spinner(QColor color, int size, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor _color;
    int _angle = 0;
    QTimer *_timer;
};

} // namespace tamrik
