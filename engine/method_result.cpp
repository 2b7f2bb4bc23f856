/*
 * Gives a call one answer: the first counts, later ones are dropped. The sender and the answered
 * flag sit in a State held by shared pointer; when its last holder lets go unanswered, the
 * destructor sends a no_reply error, so that the caller still hears back.
 */
#include "engine/method_result.h"

#include "engine/method_envelope.h"
#include "engine/method_error.h"
#include "engine/standard_codec.h"

namespace tamrik {

struct MethodResult::State {
    Sender send;
    bool answered = false;

    void answer(const QByteArray &reply)
    {
        if (answered)
            return;
        // Set before the send, so that an answer given from within send() is dropped and not sent
        // as a second one.
        answered = true;
        send(reply);
    }

    ~State()
    {
        if (!answered)
            send(envelope::encodeError(MethodError::noReply, QStringLiteral("the call was dropped unanswered"), {}));
    }
};

MethodResult::MethodResult(Sender send) : _state(std::make_shared<State>())
{
    _state->send = std::move(send);
}

void MethodResult::success(const QVariant &result)
{
    // Spares the encoding of a reply that answer() would drop.
    if (_state->answered)
        return;
    QByteArray reply;
    try {
        reply = envelope::encodeSuccess(result);
    } catch (const CodecError &e) {
        // A handler bug must not escape into the event loop; the caller learns it instead.
        reply = envelope::encodeError(MethodError::badReply, QString::fromStdString(e.what()), {});
    }
    _state->answer(reply);
}

void MethodResult::error(const QString &code, const QString &message, const QVariant &details)
{
    if (_state->answered)
        return;
    QByteArray reply;
    try {
        reply = envelope::encodeError(code, message, details);
    } catch (const CodecError &) {
        // Tried again without the details, so that the caller still gets the code and message when
        // the details cannot be encoded.
        reply = envelope::encodeError(code, message, {});
    }
    _state->answer(reply);
}

void MethodResult::notImplemented()
{
    // Empty bytes are what decodeReply() reads as not implemented.
    _state->answer({});
}

bool MethodResult::answered() const
{
    return _state->answered;
}

} // namespace tamrik
