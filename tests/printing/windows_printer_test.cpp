/*
 * Prints sample receipts through WindowsPrinter with the test answering in the runner's place, and
 * checks how each kind of answer becomes true or false. The receipt is turned into raster bytes,
 * sent as a printRaw call over a Messenger, and the coroutine waits for the reply. The messenger
 * is given to the constructor or, when left out, is the one set by useMessenger. FakeRunner owns
 * its messenger, so destroying the runner takes the channel away as well.
 */
#include "printing/receipt_raster.h"
#include "printing/windows_printer.h"

#include "cairo_fonts.h"
#include "sample_receipts.h"
#include "support/async.h"
#include "support/log_capture.h"

#include <QTest>

#include <gtest/gtest.h>

#include "engine/messenger.h"
#include "engine/method_channel.h"
#include "support/wait.h"

#include <QVariantMap>

#include <optional>

using namespace tamrik;
using tamrik::test::await;

namespace {

// The runner's side of "tamrik/printer", played by the test: records the call and answers as told.
struct FakeRunner {
    enum Answer { True, False, Null, Error, Never };
    Messenger messenger;
    QList<MethodCall> calls;
    std::optional<MethodResult> pending;

    explicit FakeRunner(Answer answer)
    {
        // The channel object is a temporary; the handler stays registered with the messenger under
        // the channel's name. It captures this, so a FakeRunner must stay at its address while
        // calls can arrive.
        MethodChannel(messenger, QStringLiteral("tamrik/printer"))
            .setMethodCallHandler([this, answer](const MethodCall &call, MethodResult result) {
                calls.append(call);
                switch (answer) {
                case True:
                    result.success(true);
                    break;
                case False:
                    result.success(false);
                    break;
                case Null:
                    result.success(QVariant());
                    break;
                case Error:
                    result.error(QStringLiteral("print_failed"), QStringLiteral("spooler write failed"));
                    break;
                case Never:
                    pending = result; // kept unanswered until the test lets go
                    break;
                }
            });
    }
};

// Lets a test look at a print that is still running, where await would block until it ends. The
// task is taken by value, so the coroutine's own frame keeps it alive; into must stay valid until
// the result is written.
QCoro::Task<> keep(QCoro::Task<bool> task, std::optional<bool> *into)
{
    *into = co_await task;
}

TEST(WindowsPrinterTest, SendsTheStreamAndTakesOnlyTrueAsPrinted)
{
    ASSERT_TRUE(test::registerCairoFonts());
    const ReceiptData r = test::sampleKitchenTicket();
    struct Case {
        FakeRunner::Answer answer;
        bool printed;
        bool logged;
    };
    // False and null are both plain refusals that leave no log line, while an error reply is
    // logged as a failure. Null must not pass for success just because no error came.
    for (const Case c : {Case{FakeRunner::True, true, false}, Case{FakeRunner::False, false, false},
                         Case{FakeRunner::Null, false, false}, Case{FakeRunner::Error, false, true}}) {
        FakeRunner runner(c.answer);
        test::LogCapture log;
        WindowsPrinter printer(PaperWidth::mm58, &runner.messenger);
        EXPECT_EQ(await(printer.printReceipt(r, false)), c.printed) << int(c.answer);
        EXPECT_EQ(log.contains(QStringLiteral("[PRINT win] failed: ")), c.logged) << int(c.answer);
        ASSERT_EQ(runner.calls.size(), 1);
        EXPECT_EQ(runner.calls[0].method, QStringLiteral("printRaw"));
        const QVariantMap args = runner.calls[0].arguments.toMap();
        // The bytes must be just what the raster builder gives for the same receipt, flag and
        // paper width, with nothing added on the way.
        EXPECT_EQ(args.value(QStringLiteral("bytes")).toByteArray(), ReceiptRaster::build(r, false, PaperWidth::mm58));
        // A missing key would also read as a null value, so its presence is checked separately:
        // the printer key is sent, with null in it.
        EXPECT_TRUE(args.contains(QStringLiteral("printer")));
        EXPECT_TRUE(args.value(QStringLiteral("printer")).isNull());
    }
}

TEST(WindowsPrinterTest, NoHandlerGivesFalseAndNoReplyWaitsForTheWatchdog)
{
    ASSERT_TRUE(test::registerCairoFonts());
    Messenger bare;
    test::LogCapture log;
    // The temporary printer lives to the end of the full expression, so it is still there while
    // await runs the print.
    EXPECT_FALSE(await(WindowsPrinter(PaperWidth::mm80, &bare).printReceipt(test::sampleKitchenTicket(), false)));
    EXPECT_TRUE(log.contains(QStringLiteral("[PRINT win] failed: ")));

    FakeRunner runner(FakeRunner::Never);
    WindowsPrinter printer(PaperWidth::mm80, &runner.messenger);
    std::optional<bool> result;
    // The returned task is dropped on purpose; the coroutine runs on and fills result later.
    keep(printer.printReceipt(test::sampleKitchenTicket(), false), &result);
    // The print must have reached the runner first, or the empty result below would prove nothing
    // about waiting for a reply.
    ASSERT_TRUE(test::waitUntil([&] { return bool(runner.pending.has_value()); }, 5000))
        << "runner.pending.has_value()";
    QTest::qWait(50);
    EXPECT_FALSE(result.has_value()); // still waiting: only the manager's watchdog ends this wait
    runner.pending.reset();           // the runner drops the call
    ASSERT_TRUE(test::waitUntil([&] { return bool(result.has_value()); }, 5000)) << "result.has_value()";
    // A dropped reply ends the wait as a failed print and not as an empty result.
    EXPECT_EQ(result, false);
}

} // namespace

// Covers both a printer made while the messenger lived and one made after it went. Neither may
// follow the old pointer; each has to report failure.
TEST(WindowsPrinterTest, APrinterWhoseEngineHasGoneFailsInsteadOfReachingIt)
{
    ASSERT_TRUE(test::registerCairoFonts());
    // Held by pointer so that the runner can be destroyed in mid-test while the printer made with
    // its messenger lives on.
    auto runner = std::make_unique<FakeRunner>(FakeRunner::True);
    WindowsPrinter::useMessenger(&runner->messenger);
    WindowsPrinter madeBefore(PaperWidth::mm80);
    EXPECT_TRUE(await(madeBefore.printReceipt(test::sampleKitchenTicket(), false)));

    runner.reset(); // the cashier window's engine goes, and its messenger with it
    test::LogCapture log;
    EXPECT_FALSE(await(madeBefore.printReceipt(test::sampleKitchenTicket(), false)));
    EXPECT_FALSE(await(WindowsPrinter(PaperWidth::mm80).printReceipt(test::sampleKitchenTicket(), false)));
    // One line for each of the two failed prints. The capture starts after the successful print,
    // so that one can't add to the count.
    EXPECT_EQ(log.lines().filter(QStringLiteral("[PRINT win] failed: no raw-printing channel")).size(), 2);
}
