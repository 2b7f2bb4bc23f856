#pragma once
// Secondary top-level windows with messaging between windows. Each window runs its own engine that starts
// the application library with the arguments "multi_window", the window id (decimal) and the creation
// argument. Messages are named calls with one text argument; nothing is answered.
// Every operation throws WindowServiceError when the platform refuses it.
#include "engine/engine_export.h"
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <stdexcept>

namespace tamrik {

class WindowServiceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TAMRIK_ENGINE_EXPORT WindowService : public QObject
{
    Q_OBJECT
public:
    // The cashier window's id; secondary windows get ids from 1 up.
    static constexpr qint64 mainWindowId = 0;
    using CallHandler = std::function<void(const QString &method, const QString &argument)>;

    using QObject::QObject;

    // Creates a hidden window and starts the application library in it; completes with the window id.
    virtual QCoro::Task<qint64> createWindow(QString argument) = 0;
    // frame in physical pixels of the desktop (a display's visible rectangle times its scale factor).
    virtual QCoro::Task<void> setFrame(qint64 windowId, QRect frame) = 0;
    virtual QCoro::Task<void> center(qint64 windowId) = 0;
    virtual QCoro::Task<void> setTitle(qint64 windowId, QString title) = 0;
    virtual QCoro::Task<void> show(qint64 windowId) = 0;
    virtual QCoro::Task<void> close(qint64 windowId) = 0;
    // Ids of the secondary windows that are open now.
    virtual QCoro::Task<QList<qint64>> windowIds() = 0;
    // Sends a call to the window; throws WindowServiceError when that window does not exist.
    virtual QCoro::Task<void> invokeMethod(qint64 windowId, QString method, QString argument) = 0;
    // The one handler for calls arriving at windowId; an empty handler removes it.
    virtual void setMethodHandler(qint64 windowId, CallHandler handler) = 0;
};

} // namespace tamrik
