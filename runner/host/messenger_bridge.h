#pragma once
// Maps the Win32 runner's byte messages (wire::Bytes) onto an engine's Messenger (QByteArray): the same
// bytes, copied across unchanged, in both directions.
#include "runner/common/wire_form.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tamrik {

class Messenger;

using WireReply = std::function<void(const wire::Bytes &reply)>;
using WireMessageHandler = std::function<void(const wire::Bytes &message, WireReply reply)>;

QByteArray toByteArray(const wire::Bytes &bytes);
wire::Bytes toWireBytes(const QByteArray &bytes);

// Messages on channel reach handler as wire bytes, and its replies go back as the messenger's; an empty
// handler removes the channel's.
void setWireMessageHandler(Messenger &messenger, const QString &channel, WireMessageHandler handler);

} // namespace tamrik
