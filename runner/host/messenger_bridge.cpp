/*
 * Converts between the two byte types and wraps a wire handler in the form the messenger calls.
 * Each conversion copies the bytes, so the result does not depend on the source buffer's lifetime.
 */
#include "runner/host/messenger_bridge.h"

#include "engine/messenger.h"

namespace tamrik {

QByteArray toByteArray(const wire::Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

wire::Bytes toWireBytes(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    return wire::Bytes(data, data + bytes.size());
}

void setWireMessageHandler(Messenger &messenger, const QString &channel, WireMessageHandler handler)
{
    if (!handler) {
        messenger.setMessageHandler(channel, {});
        return;
    }
    messenger.setMessageHandler(
        channel, [handler = std::move(handler)](const QByteArray &message, Messenger::Reply reply) {
            // The answer closure owns the messenger's reply, so the handler may keep it and answer
            // after this call has returned.
            handler(toWireBytes(message), [reply = std::move(reply)](const wire::Bytes &answer) {
                if (reply)
                    reply(toByteArray(answer));
            });
        });
}

} // namespace tamrik
