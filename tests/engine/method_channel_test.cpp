/*
 * Sends calls through method channels on an engine's messenger, with the caller and the handler in
 * the same process. A call is encoded, delivered to the handler registered under the channel's
 * name on a later turn of the event loop, and its answer is decoded for the waiting coroutine or
 * thrown there as a MethodError. Handlers are therefore installed before invoking, and awaiting
 * the task is what lets the loop run.
 */
#include "engine/method_channel.h"

#include "engine/engine.h"
#include "engine/method_error.h"
#include "engine/standard_codec.h"
#include "support/async.h"

#include <QTest>
#include <QTimer>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>

namespace tamrik {
namespace {

using test::await;

// The error a call ends with, or none when it succeeded.
std::optional<MethodError> errorOf(QCoro::Task<QVariant> &&task)
{
    // Awaiting rethrows whatever ended the task. Only MethodError is turned into a value; another
    // exception would leave this function and fail the test.
    try {
        await(std::move(task));
    } catch (const MethodError &e) {
        return e;
    }
    return std::nullopt;
}

TEST(MethodChannelTest, DeliversArgumentsAndResultsThroughTheCodec)
{
    Engine engine({});
    MethodChannel channel(engine.messenger(), QStringLiteral("tamrik/test"));
    MethodCall seen;
    channel.setMethodCallHandler([&](const MethodCall &call, MethodResult result) {
        seen = call;
        result.success(QVariantMap{{QStringLiteral("echo"), call.arguments}});
    });

    // The length 2 is given explicitly because the first byte is zero, where a plain C string
    // would end.
    const QVariantMap args{{QStringLiteral("bytes"), QByteArray("\x00\x01", 2)}, {QStringLiteral("n"), 3}};
    const QVariant result = await(channel.invokeMethod(QStringLiteral("printRaw"), args));

    EXPECT_EQ(seen.method, QStringLiteral("printRaw"));
    EXPECT_EQ(seen.arguments, QVariant(args));
    // The 3 went in as an int and arrives as a 64-bit integer. QVariant compares numbers by value,
    // so the equality above holds either way and the type needs its own check.
    EXPECT_EQ(seen.arguments.toMap().value(QStringLiteral("n")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(result.toMap().value(QStringLiteral("echo")), QVariant(args));
}

// A handler that answers at once still answers asynchronously: nothing runs inside invokeMethod's caller.
TEST(MethodChannelTest, AnswersOnALaterTurnOfTheLoop)
{
    Engine engine({});
    MethodChannel channel(engine.messenger(), QStringLiteral("c"));
    bool handled = false;
    channel.setMethodCallHandler([&](const MethodCall &, MethodResult result) {
        handled = true;
        result.success(true);
    });
    auto task = channel.invokeMethod(QStringLiteral("m"));
    // invokeMethod has returned, but the loop has not turned yet, so the handler must not have
    // run.
    EXPECT_FALSE(handled);
    EXPECT_EQ(await(std::move(task)), QVariant(true));
    EXPECT_TRUE(handled);
}

TEST(MethodChannelTest, ErrorsReachTheCaller)
{
    Engine engine({});
    Messenger &messenger = engine.messenger();
    MethodChannel channel(messenger, QStringLiteral("tamrik/printer"));
    std::optional<MethodResult> kept;
    // Each method name picks one way for a call to end. A MethodResult can be copied into a
    // timer's lambda, as "later" does, and the copy can still answer after the handler has
    // returned.
    channel.setMethodCallHandler([&](const MethodCall &call, MethodResult result) {
        if (call.method == QLatin1String("fail"))
            result.error(QStringLiteral("no_data"), QStringLiteral("no bytes to print"), QVariantList{qint64(1)});
        else if (call.method == QLatin1String("later"))
            QTimer::singleShot(1, [result]() mutable { result.error(QStringLiteral("print_failed"), {}); });
        else if (call.method == QLatin1String("twice")) {
            // The first answer settles the call and the second has no effect, so the caller of
            // "twice" receives 1 and no error.
            result.success(qint64(1));
            result.error(QStringLiteral("ignored"));
        } else if (call.method == QLatin1String("drop")) {
            // the handler forgets the call
        } else if (call.method == QLatin1String("unencodable"))
            result.success(QDateTime::currentDateTime());
        else
            result.notImplemented();
    });

    auto error = errorOf(channel.invokeMethod(QStringLiteral("fail")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), QStringLiteral("no_data"));
    EXPECT_EQ(error->message(), QStringLiteral("no bytes to print"));
    EXPECT_EQ(error->details(), QVariant(QVariantList{qint64(1)}));

    struct Case {
        const char *method;
        QString code;
    };
    // A result dropped without an answer ends the call with noReply, so the caller does not wait
    // for ever. A QDateTime cannot be encoded by the codec, which the caller sees as badReply. The
    // name "other" reaches the handler's last branch.
    const Case cases[] = {{"later", QStringLiteral("print_failed")},
                          {"drop", MethodError::noReply},
                          {"unencodable", MethodError::badReply},
                          {"other", MethodError::notImplemented}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        error = errorOf(channel.invokeMethod(QString::fromLatin1(c.method)));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.code);
    }
    EXPECT_EQ(await(channel.invokeMethod(QStringLiteral("twice"))), QVariant(qint64(1)));

    // A channel without a handler gives the same code as a handler that declines the method. The
    // temporary channel lives until the end of the full expression, which includes the await
    // inside errorOf.
    error = errorOf(MethodChannel(messenger, QStringLiteral("nobody")).invokeMethod(QStringLiteral("m")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), MethodError::notImplemented);
}

// Raw bytes from the other side of a channel are untrusted: garbage is answered, not crashed on.
TEST(MethodChannelTest, AnswersGarbageWithAnError)
{
    Engine engine({});
    Messenger &messenger = engine.messenger();
    bool called = false;
    // The temporary channel is gone after this statement, while the handler stays registered with
    // the messenger under "c"; the bad_call replies below depend on that.
    MethodChannel(messenger, QStringLiteral("c")).setMethodCallHandler([&](const MethodCall &, MethodResult r) {
        called = true;
        r.success();
    });
    // Sent raw, past the channel's own encoding: a list tag with a cut-off count, an unknown tag
    // (0x2a is 42), and a well-formed value that is not a method call.
    for (const QByteArray &garbage : {QByteArray("\x07\x05", 2), QByteArray("\x2a"), StandardCodec::encode(1)}) {
        std::optional<QByteArray> reply;
        messenger.send(QStringLiteral("c"), garbage, [&](const QByteArray &r) { reply = r; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return reply.has_value(); }, 5000));
        // An error reply is a list of four values that starts with 1, followed by the error code.
        const QVariantList answer = StandardCodec::decode(*reply).toList();
        ASSERT_EQ(answer.size(), 4);
        EXPECT_EQ(answer[0], QVariant(qint64(1)));
        EXPECT_EQ(answer[1], QVariant(QStringLiteral("bad_call")));
    }
    EXPECT_FALSE(called);
}

TEST(MethodChannelTest, CallsInvokedWhileOthersWaitAreAnsweredEachOnItsOwn)
{
    Engine engine({});
    MethodChannel channel(engine.messenger(), QStringLiteral("c"));
    channel.setMethodCallHandler([](const MethodCall &call, MethodResult result) {
        // The first call answers last.
        QTimer::singleShot(call.arguments.toInt() == 1 ? 20 : 1,
                           [result, call]() mutable { result.success(call.arguments); });
    });
    auto first = channel.invokeMethod(QStringLiteral("m"), 1);
    auto second = channel.invokeMethod(QStringLiteral("m"), 2);
    // The second call is awaited first and is also answered first, after 1 ms against 20 ms.
    // Matching replies to calls by order of arrival would hand the value 2 to the first caller.
    EXPECT_EQ(await(std::move(second)), QVariant(qint64(2)));
    EXPECT_EQ(await(std::move(first)), QVariant(qint64(1)));
}

} // namespace
} // namespace tamrik
