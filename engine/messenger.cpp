#include "engine/messenger.h"

#include <QPointer>

namespace tamrik {

void Messenger::setMessageHandler(const QString &channel, Handler handler)
{
    if (handler)
        _handlers.insert(channel, std::move(handler));
    else
        _handlers.remove(channel);
}

void Messenger::send(const QString &channel, const QByteArray &message, Reply onReply)
{
    QMetaObject::invokeMethod(
        this,
        [this, channel, message, onReply = std::move(onReply)]() mutable {
            // The reply hops back through the loop too, so a handler that answers at once still gives
            // its caller an asynchronous answer.
            Reply post = [self = QPointer<Messenger>(this), onReply](const QByteArray &reply) {
                if (self)
                    QMetaObject::invokeMethod(
                        self, [onReply, reply] { onReply(reply); }, Qt::QueuedConnection);
            };
            const Handler handler = _handlers.value(channel);
            if (!handler) {
                post({});
                return;
            }
            handler(message, std::move(post));
        },
        Qt::QueuedConnection);
}

} // namespace tamrik
