#pragma once
// Calls back once after a view's first frame: the first time the view or a widget inside it paints,
// on screen or off screen, the callback runs on the next turn of the event loop. Owned by the view, so
// nothing fires after the view is gone.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tamrik {

class FirstFrame : public QObject
{
    Q_OBJECT
public:
    // Replaces a callback set earlier on the same view.
    static void callAfter(QWidget *view, std::function<void()> callback);
    // Paints the view into an off-screen picture: a view whose window is still hidden gets its first
    // frame this way.
    static void renderOffScreen(QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstFrame(QWidget *view, std::function<void()> callback);

    QPointer<QWidget> _view;
    std::function<void()> _callback;
    bool _painted = false;
};

} // namespace tamrik
