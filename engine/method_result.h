#pragma once
// The pending answer of one incoming method call. Copies share one answer: the first success(), error() or
// notImplemented() wins and later ones are ignored. When the last copy goes away unanswered the caller gets
// the error "no_reply", so a forgotten call never leaves its caller waiting for ever.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace tamrik {

class MethodResult
{
public:
    using Sender = std::function<void(const QByteArray &encodedReply)>;
    explicit MethodResult(Sender send);

    void success(const QVariant &result = {});
    void error(const QString &code, const QString &message = {}, const QVariant &details = {});
    void notImplemented();
    bool answered() const;

private:
    struct State;
    std::shared_ptr<State> _state;
};

} // namespace tamrik
