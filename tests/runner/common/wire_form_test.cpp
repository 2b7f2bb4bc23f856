// The runner's Qt-free wire form against the engine's own codec and envelopes: the same bytes written,
// the same messages refused.
#include "runner/common/wire_form.h"

#include "engine/method_envelope.h"
#include "engine/standard_codec.h"

#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>

namespace tamrik {
namespace {

using wire::Value;

// Copies by iterator range, so zero bytes are kept.
wire::Bytes bytesOf(const QByteArray &a)
{
    return wire::Bytes(a.begin(), a.end());
}

// The explicit size keeps zero bytes, and the constructor makes a deep copy, so the result does
// not depend on b.
QByteArray qBytes(const wire::Bytes &b)
{
    return QByteArray(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
}

// One value in both forms. The name appears in failure messages, since the bytes alone would not
// tell which case broke.
struct Pair {
    const char *name;
    Value wire;
    QVariant qt;
};

// QVariantMap sorts its keys while the wire map is written in the order given, so keys must be
// listed sorted here ("bytes" before "printer") for the bytes to match. The big int has eight
// different bytes, which exposes a wrong byte order. A null QString must come out as an empty
// string, not as null.
std::vector<Pair> pairs()
{
    const std::string arabic = "\xD9\x81\xD8\xA7\xD8\xAA\xD9\x88\xD8\xB1\xD8\xA9";
    return {
        {"null", Value::null(), QVariant()},
        {"true", Value::boolean(true), true},
        {"false", Value::boolean(false), false},
        {"int", Value::number(-2), qint64(-2)},
        {"big int", Value::number(0x0102030405060708), qint64(0x0102030405060708)},
        {"double", Value::floating(-1.5), -1.5},
        {"string", Value::string(arabic), QString::fromUtf8(arabic.c_str())},
        {"empty string", Value::string(""), QString()},
        {"bytes", Value::byteList({0x1B, 0x40, 0x00, 0xFF}), QByteArray("\x1B\x40\x00\xFF", 4)},
        {"list", Value::list({Value::number(1), Value::string("a")}), QVariantList{qint64(1), QStringLiteral("a")}},
        {"map", Value::map({{"bytes", Value::byteList({1, 2})}, {"printer", Value::null()}}),
         QVariantMap{{QStringLiteral("bytes"), QByteArray("\x01\x02")}, {QStringLiteral("printer"), QVariant()}}},
        {"nested", Value::list({Value::map({{"k", Value::list({})}}), Value::map({})}),
         QVariantList{QVariantMap{{QStringLiteral("k"), QVariantList{}}}, QVariantMap{}}},
    };
}

// Compares two values recursively, with list items and map entries in order, so the same entries
// in another order count as different.
bool sameValue(const Value &a, const Value &b)
{
    // The sizes are compared first because the loops below index b with a's positions.
    if (a.type != b.type || a.integer != b.integer || a.text != b.text || a.bytes != b.bytes ||
        a.items.size() != b.items.size() || a.entries.size() != b.entries.size())
        return false;
    // NaN is unequal to itself in C++, so two NaNs are accepted explicitly. The real field is
    // compared for doubles only.
    if (a.type == Value::Type::Double && !(a.real == b.real || (std::isnan(a.real) && std::isnan(b.real))))
        return false;
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (!sameValue(a.items[i], b.items[i]))
            return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        if (a.entries[i].first != b.entries[i].first || !sameValue(a.entries[i].second, b.entries[i].second))
            return false;
    return true;
}

TEST(WireFormTest, WritesTheCodecsBytesAndReadsThemBack)
{
    for (const Pair &p : pairs()) {
        const wire::Bytes ours = wire::encode(p.wire);
        // Equal bytes are checked before reading back: a round trip alone would also pass if
        // writer and reader shared the same mistake.
        EXPECT_EQ(qBytes(ours), StandardCodec::encode(p.qt)) << p.name;
        const std::optional<Value> back = wire::decode(ours);
        ASSERT_TRUE(back) << p.name;
        EXPECT_TRUE(sameValue(*back, p.wire)) << p.name;
    }
}

TEST(WireFormTest, EnvelopesMatchTheEngines)
{
    EXPECT_EQ(qBytes(wire::encodeSuccess(Value::boolean(true))), envelope::encodeSuccess(true));
    EXPECT_EQ(qBytes(wire::encodeError("print_failed", "spooler write failed")),
              envelope::encodeError(QStringLiteral("print_failed"), QStringLiteral("spooler write failed"), {}));
    // A call without a handler is answered with no bytes at all, which differs from an encoded
    // null.
    EXPECT_TRUE(wire::notImplemented().empty());

    // One entry is binary and one a plain int, and the engine writes them, so the runner's reader
    // is tested on bytes it did not make.
    const QVariantMap args{{QStringLiteral("bytes"), QByteArray("\x1B\x40")}, {QStringLiteral("printer"), 3}};
    const QByteArray call = envelope::encodeCall({QStringLiteral("printRaw"), args});
    const std::optional<wire::Call> decoded = wire::decodeCall(bytesOf(call));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->method, "printRaw");
    ASSERT_EQ(decoded->arguments.type, Value::Type::Map);
    EXPECT_EQ(decoded->arguments.find("printer")->integer, 3);
    // Writing the decoded call again must give the engine's exact bytes, so nothing was lost or
    // reordered in reading.
    EXPECT_EQ(qBytes(wire::encodeCall(*decoded)), call);
}

TEST(WireFormTest, LastOfARepeatedKeyWinsAsInTheEngine)
{
    // The writer puts both entries into the message; the repeated key is settled in reading, where
    // 2 replaces 1.
    const wire::Bytes message = wire::encode(Value::map({{"k", Value::number(1)}, {"k", Value::number(2)}}));
    EXPECT_EQ(StandardCodec::decode(qBytes(message)).toMap().value(QStringLiteral("k")), QVariant(qint64(2)));
    EXPECT_EQ(wire::decode(message)->find("k")->integer, 2);
}

TEST(WireFormTest, ByteOrderMarkAtTheStartOfAStringIsDroppedAsInTheEngine)
{
    // The three bytes before the name are the mark. Kept, they would make the text differ from
    // "printRaw", and a method of that name would not be matched.
    const wire::Bytes message = wire::encode(Value::string("\xEF\xBB\xBFprintRaw"));
    EXPECT_EQ(StandardCodec::decode(qBytes(message)).toString(), QStringLiteral("printRaw"));
    EXPECT_EQ(wire::decode(message)->text, "printRaw");
}

TEST(WireFormTest, RefusesWhatTheEngineRefuses)
{
    // Builds lists of one item inside each other around a null. Depth 2 gives 07 01 00 00 00 twice
    // and then 00, so the message is 5 * depth + 1 bytes long.
    auto nested = [](int depth) {
        QByteArray b;
        for (int i = 0; i < depth; ++i)
            b.append("\x07\x01\x00\x00\x00", 5);
        b.append('\x00');
        return b;
    };
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Lengths are given explicitly because several literals hold zero bytes. "truncated string"
    // announces 5 bytes but carries 2, and its literal is split because "a" and "b" would
    // otherwise be read as more hex digits of the escape. The map announces 4 entries where 6
    // bytes remain, enough for the one entry present.
    const std::vector<Case> cases{
        {"empty", QByteArray()},
        {"unknown tag", QByteArray("\x09", 1)},
        {"truncated int", QByteArray("\x03\x01\x02", 3)},
        {"truncated string", QByteArray("\x05\x05\x00\x00\x00"
                                        "ab",
                                        7)},
        {"invalid utf-8", QByteArray("\x05\x01\x00\x00\x00\xFF", 6)},
        {"surrogate in utf-8", QByteArray("\x05\x03\x00\x00\x00\xED\xA0\x80", 8)},
        {"list count beyond the rest", QByteArray("\x07\xFF\xFF\xFF\xFF\x00", 6)},
        {"map count beyond the rest", QByteArray("\x08\x04\x00\x00\x00\x05\x00\x00\x00\x00\x00", 11)},
        {"non-string key", QByteArray("\x08\x01\x00\x00\x00\x03\x01\x00\x00\x00\x00\x00\x00\x00\x00", 15)},
        {"left-over byte", QByteArray("\x00\x00", 2)},
        {"too deep", nested(StandardCodec::maxDepth + 1)},
    };
    // The two sides refuse differently: the engine throws, the runner returns no value.
    for (const Case &c : cases) {
        EXPECT_THROW(StandardCodec::decode(c.bytes), CodecError) << c.name;
        EXPECT_FALSE(wire::decode(bytesOf(c.bytes))) << c.name;
    }
    // The deepest nesting both still take.
    EXPECT_NO_THROW(StandardCodec::decode(nested(StandardCodec::maxDepth)));
    // Together with the "too deep" case this pins the limit exactly: maxDepth is read and maxDepth
    // + 1 is refused.
    EXPECT_TRUE(wire::decode(bytesOf(nested(StandardCodec::maxDepth))));
}

TEST(WireFormTest, OnlyAMethodAndArgumentsListIsACall)
{
    // These are well-formed values, so the refusal comes from the shape of a call: a lone string,
    // a list without arguments, a method that is not a string, and a list with a third item.
    const std::vector<QVariant> notCalls{
        QStringLiteral("printRaw"),
        QVariantList{QStringLiteral("printRaw")},
        QVariantList{qint64(1), QVariantMap{}},
        QVariantList{QStringLiteral("printRaw"), QVariantMap{}, QVariant()},
    };
    for (const QVariant &v : notCalls) {
        const QByteArray bytes = StandardCodec::encode(v);
        EXPECT_THROW(envelope::decodeCall(bytes), CodecError);
        EXPECT_FALSE(wire::decodeCall(bytesOf(bytes)));
    }
}

} // namespace
} // namespace tamrik
