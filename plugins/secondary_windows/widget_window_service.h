#pragma once
// The secondary-window plugin: each window is a top-level QWidget with an Engine of its own, started
// through the application entry with "multi_window", its id and the creation argument. The service puts
// itself into each new engine's registry so the window's side can reach its handle and its messages.
// Calls travel as queued events on the one UI thread; a window's handler never runs inside the sender.
#include "engine/window_service.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tamrik {

class Engine;

class WidgetWindowService : public WindowService
{
    Q_OBJECT
public:
    // startApp runs the application entry on a new window's engine; 0 means it started.
    using AppStarter = std::function<int(Engine *engine)>;

    explicit WidgetWindowService(AppStarter startApp, QObject *parent = nullptr);
    ~WidgetWindowService() override;

    QCoro::Task<qint64> createWindow(QString argument) override;
    QCoro::Task<void> setFrame(qint64 windowId, QRect frame) override;
    QCoro::Task<void> center(qint64 windowId) override;
    QCoro::Task<void> setTitle(qint64 windowId, QString title) override;
    QCoro::Task<void> show(qint64 windowId) override;
    QCoro::Task<void> close(qint64 windowId) override;
    QCoro::Task<QList<qint64>> windowIds() override;
    QCoro::Task<void> invokeMethod(qint64 windowId, QString method, QString argument) override;
    void setMethodHandler(qint64 windowId, CallHandler handler) override;

    // The top-level widget of an open secondary window, or null.
    QWidget *window(qint64 windowId) const;

private:
    struct Window;
    Window &existing(qint64 windowId) const;
    void forget(qint64 windowId);
    qint64 open(const QString &argument);
    void post(qint64 windowId, const QString &method, const QString &argument);

    AppStarter _startApp;
    qint64 _nextId = 1;
    QHash<qint64, std::shared_ptr<Window>> _windows;
    QHash<qint64, CallHandler> _handlers;
};

} // namespace tamrik
