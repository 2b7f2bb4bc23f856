/*
 * Wraps calls and answers in lists for StandardCodec and checks their shape on the way back. The
 * first item of an answer tells its kind: a result 7 travels as [0, 7] and comes back from
 * decodeReply() as 7, while [1, "busy", "try later", details] is thrown as a MethodError with the
 * code "busy".
 */
#include "engine/method_envelope.h"

#include "engine/method_error.h"
#include "engine/standard_codec.h"

#include <QVariantList>

namespace tamrik::envelope {

QByteArray encodeCall(const MethodCall &call)
{
    return StandardCodec::encode(QVariantList{call.method, call.arguments});
}

MethodCall decodeCall(const QByteArray &bytes)
{
    const QVariant v = StandardCodec::decode(bytes);
    const QVariantList list = v.toList();
    // toList() can convert other containers as well, so the type of v is checked besides the size.
    // The size test stands before list[0], which needs an item to read.
    if (v.typeId() != QMetaType::QVariantList || list.size() != 2 || list[0].typeId() != QMetaType::QString)
        throw CodecError("malformed method call: expected [method, arguments]");
    return {list[0].toString(), list[1]};
}

QByteArray encodeSuccess(const QVariant &result)
{
    return StandardCodec::encode(QVariantList{qint64(0), result});
}

QByteArray encodeError(const QString &code, const QString &message, const QVariant &details)
{
    return StandardCodec::encode(QVariantList{qint64(1), code, message, details});
}

QVariant decodeReply(const QByteArray &bytes, const QString &channel, const QString &method)
{
    // Empty bytes have a meaning of their own, so they are settled before the codec sees them.
    if (bytes.isEmpty())
        throw MethodError(MethodError::notImplemented,
                          QStringLiteral("%1: method \"%2\" is not implemented").arg(channel, method));
    QVariant v;
    try {
        v = StandardCodec::decode(bytes);
    } catch (const CodecError &e) {
        // Rethrown as MethodError, so that a CodecError out of invokeMethod() is about the
        // arguments and not the reply.
        throw MethodError(MethodError::badReply, QString::fromStdString(e.what()));
    }
    const QVariantList list = v.toList();
    if (v.typeId() == QMetaType::QVariantList && list.size() == 2 && list[0] == QVariant(qint64(0)))
        return list[1];
    // Only the code must be a string; the message goes through toString(), whatever its type.
    if (v.typeId() == QMetaType::QVariantList && list.size() == 4 && list[0] == QVariant(qint64(1)) &&
        list[1].typeId() == QMetaType::QString)
        throw MethodError(list[1].toString(), list[2].toString(), list[3]);
    throw MethodError(MethodError::badReply,
                      QStringLiteral("%1: reply to \"%2\" is not an answer").arg(channel, method));
}

} // namespace tamrik::envelope
