#pragma once
// The message transport of one engine: byte messages under channel names, each delivered to the handler
// set for its channel on a later turn of the event loop, and answered the same way. MethodChannel puts
// method calls on top of it. Calls still queued when the messenger is destroyed are dropped.
#include "engine/engine_export.h"
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

namespace tamrik {

class TAMRIK_ENGINE_EXPORT Messenger : public QObject
{
    Q_OBJECT
public:
    using Reply = std::function<void(const QByteArray &reply)>;
    using Handler = std::function<void(const QByteArray &message, Reply reply)>;

    using QObject::QObject;

    // An empty handler removes the channel's handler.
    void setMessageHandler(const QString &channel, Handler handler);
    bool hasMessageHandler(const QString &channel) const { return _handlers.contains(channel); }
    // onReply runs on the event loop once the handler answered; without a handler the reply is empty.
    void send(const QString &channel, const QByteArray &message, Reply onReply);

private:
    QHash<QString, Handler> _handlers;
};

} // namespace tamrik
