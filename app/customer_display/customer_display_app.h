#pragma once
// The root of a customer-display window: it holds the snapshot the display shows, starting from the seed
// of the window's creation argument, replaces it on every "update" call from the cashier window, and
// closes its own window on Ctrl+Alt+Q. It draws the snapshot with CustomerDisplayView and fades a change of
// theme in.
#include "customer_display/display_snapshot.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

namespace tamrik {

class CustomerDisplayView;
class WindowService;

class CustomerDisplayApp : public QWidget
{
    Q_OBJECT
public:
    CustomerDisplayApp(WindowService *windows, qint64 windowId, DisplaySnapshot seed, QWidget *parent = nullptr);
    ~CustomerDisplayApp() override;

    // args["seed"] decoded; the default snapshot when it is missing, empty, not a text or not decodable.
    static DisplaySnapshot seedFrom(const QJsonObject &args);

    const DisplaySnapshot &snapshot() const { return _snapshot; }
    CustomerDisplayView *view() const { return _view; }
    qint64 windowId() const { return _windowId; }

signals:
    void snapshotChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onCall(const QString &method, const QString &argument);

    QPointer<WindowService> _windows;
    qint64 _windowId;
    DisplaySnapshot _snapshot;
    CustomerDisplayView *_view;
};

} // namespace tamrik
