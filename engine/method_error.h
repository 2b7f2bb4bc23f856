#pragma once
// The error answer of a method-channel call, thrown to the caller by MethodChannel::invokeMethod.
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace tamrik {

class MethodError : public std::runtime_error
{
public:
    // Codes the channel itself gives: the other side has no handler or does not know the method, the reply
    // could not be decoded, or the handler dropped the call without answering.
    static inline const QString notImplemented = QStringLiteral("not_implemented");
    static inline const QString badReply = QStringLiteral("bad_reply");
    static inline const QString noReply = QStringLiteral("no_reply");

    MethodError(QString code, QString message, QVariant details = {})
        : std::runtime_error((code + QStringLiteral(": ") + message).toStdString()), _code(std::move(code)),
          _message(std::move(message)), _details(std::move(details))
    {
    }

    const QString &code() const { return _code; }
    const QString &message() const { return _message; }
    const QVariant &details() const { return _details; }

private:
    QString _code;
    QString _message;
    QVariant _details;
};

} // namespace tamrik
