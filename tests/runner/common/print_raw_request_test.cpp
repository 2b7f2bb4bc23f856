/*
 * Checks how a decoded printRaw call is sorted into a print job or a refusal, and what bytes each
 * answer sends back. decodePrintRaw looks at the method, then the arguments, then the bytes, and
 * the first that fails sets the Kind. Refusals get their reply from replyWithoutPrinting; a job
 * gets its reply from printOutcomeReply once the outcome is known.
 */
#include "runner/common/print_raw_request.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using wire::Value;
using Kind = PrintRawRequest::Kind;

Value argsWith(std::vector<std::pair<std::string, Value>> entries)
{
    return Value::map(std::move(entries));
}

TEST(DecodePrintRawTest, SortsEveryCallIntoItsAnswer)
{
    // A typed byte list. The row with the numbers 27 and 64 holds the same values as its first two
    // bytes, yet is refused because a list of integers is another wire type.
    const Value bytes = Value::byteList({0x1B, 0x40, 0x0A});
    struct Case {
        const char *name;
        wire::Call call;
        Kind kind;
        std::u16string printer;
    };
    // Faults in the bytes refuse the call, but a printer that is missing, null, empty or of the
    // wrong type still gives a job, with an empty name. The named printer arrives as UTF-8 and
    // must come out as UTF-16: the bytes D8 B7 become U+0637.
    const std::vector<Case> cases{
        {"other method", {"printPdf", argsWith({{"bytes", bytes}})}, Kind::NotImplemented, u""},
        {"method differs in case", {"PrintRaw", argsWith({{"bytes", bytes}})}, Kind::NotImplemented, u""},
        {"null arguments", {"printRaw", Value::null()}, Kind::BadArgs, u""},
        {"list arguments", {"printRaw", Value::list({bytes})}, Kind::BadArgs, u""},
        {"string arguments", {"printRaw", Value::string("x")}, Kind::BadArgs, u""},
        {"no bytes", {"printRaw", argsWith({{"printer", Value::string("P")}})}, Kind::NoData, u""},
        {"bytes null", {"printRaw", argsWith({{"bytes", Value::null()}})}, Kind::NoData, u""},
        {"integers are not bytes",
         {"printRaw", argsWith({{"bytes", Value::list({Value::number(27), Value::number(64)})}})},
         Kind::NoData,
         u""},
        {"bytes as text", {"printRaw", argsWith({{"bytes", Value::string("\x1B@")}})}, Kind::NoData, u""},
        {"empty bytes", {"printRaw", argsWith({{"bytes", Value::byteList({})}})}, Kind::NoData, u""},
        {"default printer", {"printRaw", argsWith({{"bytes", bytes}})}, Kind::Job, u""},
        {"printer null", {"printRaw", argsWith({{"bytes", bytes}, {"printer", Value::null()}})}, Kind::Job, u""},
        {"printer a number", {"printRaw", argsWith({{"bytes", bytes}, {"printer", Value::number(7)}})}, Kind::Job, u""},
        {"printer empty", {"printRaw", argsWith({{"bytes", bytes}, {"printer", Value::string("")}})}, Kind::Job, u""},
        {"named printer",
         {"printRaw",
          argsWith({{"bytes", bytes}, {"printer", Value::string("\xD8\xB7\xD8\xA7\xD8\xA8\xD8\xB9\xD8\xA9 1")}})},
         Kind::Job,
         u"\u0637\u0627\u0628\u0639\u0629 1"},
        {"other keys ignored",
         {"printRaw", argsWith({{"copies", Value::number(2)}, {"bytes", bytes}, {"printer", Value::string("P")}})},
         Kind::Job,
         u"P"},
    };
    for (const Case &c : cases) {
        const PrintRawRequest request = decodePrintRaw(c.call);
        EXPECT_EQ(request.kind, c.kind) << c.name;
        // Checked for refusals too, whose printer name must stay empty even when the call named
        // one, as in the row without bytes.
        EXPECT_EQ(request.printer, c.printer) << c.name;
        // The bytes matter only for a job; what a refused request holds there is left open.
        if (c.kind == Kind::Job) {
            EXPECT_EQ(request.bytes, bytes.bytes) << c.name;
        }
    }
}

TEST(DecodePrintRawTest, PrinterNameTakesInvalidUtf8Leniently)
{
    // A name that the engine's decoder refuses never arrives; what arrives from a lenient writer keeps
    // its valid part.
    wire::Call call{"printRaw", argsWith({{"bytes", Value::byteList({1})}, {"printer", Value::string("P\xFFQ")}})};
    // The byte FF can't occur in UTF-8, so it alone becomes the replacement character U+FFFD, and
    // the P and Q around it are kept.
    EXPECT_EQ(decodePrintRaw(call).printer, u"P\uFFFDQ");
}

TEST(PrintRawRepliesTest, EveryAnswerHasItsCodeAndMessage)
{
    // Unpacks an error reply, a list of four items: the number 1, the code, the message and null.
    // Code and message are joined so that one comparison covers both. A reply that can't be
    // decoded fails the expectation and gives an empty string, so the later lines still run.
    auto error = [](const wire::Bytes &reply) {
        const std::optional<Value> v = wire::decode(reply);
        EXPECT_TRUE(v && v->items.size() == 4 && v->items[0].integer == 1 && v->items[3].type == Value::Type::Null);
        return v ? v->items[1].text + ": " + v->items[2].text : std::string();
    };
    // A method that isn't known is answered with an empty reply, not with an error list, so it
    // can't go through the helper above.
    EXPECT_TRUE(replyWithoutPrinting(Kind::NotImplemented).empty());
    EXPECT_EQ(error(replyWithoutPrinting(Kind::BadArgs)), "bad_args: expected a map");
    EXPECT_EQ(error(replyWithoutPrinting(Kind::NoData)), "no_data: no bytes to print");
    EXPECT_EQ(error(printOutcomeReply(false)), "print_failed: spooler write failed");
    // Only the code is fixed: "bad_call: " is ten characters long, and the message after it may
    // change freely.
    EXPECT_EQ(error(badCallReply()).substr(0, 10), "bad_call: ");
    EXPECT_EQ(printOutcomeReply(true), wire::encodeSuccess(Value::boolean(true)));
}

} // namespace
} // namespace tamrik
