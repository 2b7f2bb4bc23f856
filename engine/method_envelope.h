#pragma once
// How method calls and their answers travel as StandardCodec bytes. A call is the list [method, arguments];
// a success is [0, result]; an error is [1, code, message, details]; an empty reply means "not implemented".
#include "engine/method_call.h"

#include <QByteArray>

namespace tamrik::envelope {

QByteArray encodeCall(const MethodCall &call);
// Throws CodecError when the bytes are not a call.
MethodCall decodeCall(const QByteArray &bytes);

QByteArray encodeSuccess(const QVariant &result);
QByteArray encodeError(const QString &code, const QString &message, const QVariant &details);
// The result of a success; throws MethodError for an error answer, an empty reply or undecodable bytes.
QVariant decodeReply(const QByteArray &bytes, const QString &channel, const QString &method);

} // namespace tamrik::envelope
