/*
 * Turns the messenger's callback replies into something a coroutine can await, and incoming bytes
 * into handler calls. invokeMethod() encodes the call, suspends until the reply callback has
 * stored the bytes and resumed it, then decodes them. On the other side the installed handler
 * decodes the call and passes it on with a MethodResult, which encodes the answer.
 */
#include "engine/method_channel.h"

#include "engine/method_envelope.h"
#include "engine/standard_codec.h"

#include <coroutine>
#include <memory>
#include <optional>

namespace tamrik {
namespace {

// Shared by the reply callback and the awaiter, so it lives until both have let go of it.
struct ReplyState {
    std::optional<QByteArray> reply;
    std::coroutine_handle<> waiter;
};

struct ReplyAwaiter {
    std::shared_ptr<ReplyState> state;
    // A reply that is already there is taken without suspending: its callback has run and would
    // not resume a waiter set afterwards.
    bool await_ready() const noexcept { return state->reply.has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    QByteArray await_resume() { return std::move(*state->reply); }
};

// Kept out of the coroutine body: g++ 12 mishandles lambda temporaries inside coroutines.
ReplyAwaiter send(Messenger &messenger, const QString &channel, const QByteArray &message)
{
    auto state = std::make_shared<ReplyState>();
    messenger.send(channel, message, [state](const QByteArray &reply) {
        state->reply = reply;
        // The handle is emptied before the resume, so a second reply could not resume the same
        // coroutine again.
        if (auto waiter = std::exchange(state->waiter, {}))
            waiter.resume();
    });
    return ReplyAwaiter{state};
}

} // namespace

void MethodChannel::setMethodCallHandler(Handler handler) const
{
    if (!handler) {
        _messenger->setMessageHandler(_name, {});
        return;
    }
    _messenger->setMessageHandler(_name,
                                  [handler = std::move(handler)](const QByteArray &message, Messenger::Reply reply) {
                                      // Made before the decoding, so that a malformed message gets
                                      // an answer too.
                                      MethodResult result(std::move(reply));
                                      MethodCall call;
                                      try {
                                          call = envelope::decodeCall(message);
                                      } catch (const CodecError &e) {
                                          result.error(QStringLiteral("bad_call"), QString::fromStdString(e.what()));
                                          return;
                                      }
                                      handler(call, std::move(result));
                                  });
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant arguments) const
{
    // The channel may be a temporary; keep what the answer needs in the frame.
    const QString name = _name;
    // Encoded before the send, so arguments the codec refuses fail the call with nothing sent.
    const QByteArray message = envelope::encodeCall({method, arguments});
    const QByteArray reply = co_await send(*_messenger, name, message);
    co_return envelope::decodeReply(reply, name, method);
}

} // namespace tamrik
