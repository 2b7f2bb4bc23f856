// A method call made by the app through the engine's MethodChannel reaches a handler that speaks the Win32
// runner's wire bytes, and each of its answers comes back to the app as the engine reads it.
#include "runner/host/messenger_bridge.h"

#include "engine/engine.h"
#include "engine/method_channel.h"
#include "engine/method_error.h"
#include "support/async.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>

namespace tamrik {
namespace {

using test::await;

const QString channelName = QStringLiteral("tamrik/printer");

// An answer fills value; an error leaves it empty and fills the code and message.
struct Answer {
    std::optional<QVariant> value;
    QString errorCode;
    QString errorMessage;
};

Answer call(Messenger &messenger, const QVariant &arguments)
{
    // Waits for the answer and turns a MethodError into plain data, so the tests compare refusals
    // without catching exceptions. A call that is not implemented arrives this way too.
    try {
        return {
            await(MethodChannel(messenger, channelName).invokeMethod(QStringLiteral("printRaw"), arguments)), {}, {}};
    } catch (const MethodError &e) {
        return {std::nullopt, e.code(), e.message()};
    }
}

TEST(MessengerBridge, CallsArriveAsWireBytesAndEveryKindOfAnswerReturns)
{
    Engine engine({});
    std::optional<wire::Call> received;
    wire::Bytes answer;
    // The handler reads answer by reference when a call arrives, so it must be set before each
    // call. The reply is given before the handler returns.
    setWireMessageHandler(engine.messenger(), channelName, [&](const wire::Bytes &message, WireReply reply) {
        received = wire::decodeCall(message);
        reply(answer);
    });

    answer = wire::encodeSuccess(wire::Value::boolean(true));
    // The length 12 is explicit because of the zero byte: four bytes and then the 8 of " receipt".
    const QByteArray receipt("\x1b@\x00\xff receipt", 12);
    const Answer printed = call(engine.messenger(), QVariantMap{{QStringLiteral("bytes"), receipt}});
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->method, "printRaw");
    // Points into received, so it must be used before the next call replaces that value.
    const wire::Value *bytes = received->arguments.find("bytes");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(toByteArray(bytes->bytes), receipt);
    ASSERT_TRUE(printed.value.has_value()) << printed.errorCode.toStdString();
    EXPECT_EQ(*printed.value, QVariant(true));

    answer = wire::encodeError("no_data", "no bytes to print");
    const Answer refused = call(engine.messenger(), QVariantMap());
    EXPECT_FALSE(refused.value.has_value());
    EXPECT_EQ(refused.errorCode, QStringLiteral("no_data"));
    EXPECT_EQ(refused.errorMessage, QStringLiteral("no bytes to print"));

    answer = wire::notImplemented();
    EXPECT_EQ(call(engine.messenger(), QVariant()).errorCode, QStringLiteral("not_implemented"));

    // An empty handler removes the registration instead of installing one that cannot be called.
    setWireMessageHandler(engine.messenger(), channelName, {});
    EXPECT_FALSE(engine.messenger().hasMessageHandler(channelName));
}

TEST(MessengerBridge, BytesCrossUnchanged)
{
    const QByteArray all = [] {
        QByteArray b;
        // Where char is signed, values from 128 up turn negative here; the check of the last byte
        // as 255 shows that they come back unsigned.
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
        return b;
    }();
    const wire::Bytes wireForm = toWireBytes(all);
    ASSERT_EQ(wireForm.size(), 256u);
    EXPECT_EQ(wireForm[0], 0u);
    EXPECT_EQ(wireForm[255], 255u);
    EXPECT_EQ(toByteArray(wireForm), all);
    EXPECT_TRUE(toByteArray({}).isEmpty());
}

} // namespace
} // namespace tamrik
