/*
 * Pins down a binary codec for QVariant values from both ends. Values built in code are encoded,
 * decoded and compared, type included, while hand-made or cut byte strings must be refused with a
 * CodecError. In those byte strings a value starts with a one-byte type tag, and strings, lists
 * and maps follow it with a four-byte count, lowest byte first.
 */
#include "engine/standard_codec.h"

#include <QDateTime>
#include <QPoint>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tamrik {
namespace {

// Takes ints so that values such as 0xff can be listed without a narrowing error; each is reduced
// to its low byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// Decoding what was encoded gives the same value, type included.
TEST(StandardCodecTest, RoundTripsEveryType)
{
    // Covers a byte array with a zero inside it, a null value, a key outside ASCII and an empty
    // key. The explicit length 4 keeps the bytes from the zero onwards.
    const QVariantMap nested{{QStringLiteral("bytes"), QByteArray("\x1b\x40\x00\xff", 4)},
                             {QStringLiteral("printer"), QVariant()},
                             {QStringLiteral("عربي"), QVariantList{qint64(1), 2.5, QStringLiteral("x")}},
                             {QString(), QVariantMap()}};
    const QVariantList values{QVariant(),
                              true,
                              false,
                              qint64(0),
                              qint64(-1),
                              std::numeric_limits<qint64>::min(),
                              std::numeric_limits<qint64>::max(),
                              0.1,
                              -0.0,
                              std::numeric_limits<double>::infinity(),
                              QString(),
                              QStringLiteral("Tamrik ر.س 😀"),
                              QByteArray(),
                              QByteArray(70000, '\0'),
                              QVariantList(),
                              QVariantList{QVariant(), QVariantList{QVariantList{}}},
                              nested};
    for (const QVariant &value : values) {
        SCOPED_TRACE(value.typeName());
        const QVariant back = StandardCodec::decode(StandardCodec::encode(value));
        // QVariant equality can hold between different numeric types, so the type is compared
        // separately.
        EXPECT_EQ(back.typeId(), value.typeId());
        EXPECT_EQ(back, value);
    }
    // NaN is not equal to itself, so it cannot go through the loop above. Likewise -0.0 equals
    // 0.0, so its sign is checked through signbit.
    const double nan = StandardCodec::decode(StandardCodec::encode(std::nan(""))).toDouble();
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_TRUE(std::signbit(StandardCodec::decode(StandardCodec::encode(-0.0)).toDouble()));
}

TEST(StandardCodecTest, WidensIntegersAndStringLists)
{
    EXPECT_EQ(StandardCodec::decode(StandardCodec::encode(int(-7))).typeId(), QMetaType::LongLong);
    // 4000000000 does not fit a signed 32-bit integer and would come back as -294967296 if it were
    // narrowed on the way.
    EXPECT_EQ(StandardCodec::decode(StandardCodec::encode(quint32(4000000000u))).toLongLong(), 4000000000LL);
    EXPECT_EQ(StandardCodec::decode(StandardCodec::encode(QStringList{"a", "b"})),
              QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(StandardCodecTest, RefusesValuesWithoutATag)
{
    EXPECT_THROW(StandardCodec::encode(QDateTime::currentDateTime()), CodecError);
    // A refused type is found inside a list too, so no half-encoded message is returned.
    EXPECT_THROW(StandardCodec::encode(QVariantList{QPoint(1, 2)}), CodecError);
    // The largest quint64 lies above the largest qint64, so it cannot be widened to the signed
    // type used for integers.
    EXPECT_THROW(StandardCodec::encode(std::numeric_limits<quint64>::max()), CodecError);
}

// Every strict prefix of a valid message is truncated and must be refused, never read past its end.
TEST(StandardCodecTest, RefusesEveryTruncation)
{
    const QByteArray full = StandardCodec::encode(
        QVariantMap{{QStringLiteral("bytes"), QByteArray("abc")},
                    {QStringLiteral("list"), QVariantList{qint64(5), 1.5, true, QStringLiteral("نص")}}});
    // Starts from the empty message and stops one byte short of the full one, which is valid. The
    // cuts thus fall inside tags, counts and contents alike.
    for (qsizetype n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(StandardCodec::decode(full.left(n)), CodecError);
    }
}

TEST(StandardCodecTest, RefusesMalformedMessagesWithAClearReason)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *reason;
    };
    // Offsets count from the start of the message: a list's tag and count take bytes 0 to 4, so
    // its first element is at offset 5. The huge counts are refused because far fewer bytes follow
    // than they claim. In the UTF-8 case 0xc3 opens a two-byte character that 0x28 cannot
    // complete. In the last case the first zero is already a whole value, leaving one byte over.
    const Case cases[] = {
        {"unknown tag", bytes({42}), "unknown type tag 42 at offset 0"},
        {"unknown tag inside a list", bytes({7, 1, 0, 0, 0, 99}), "unknown type tag 99 at offset 5"},
        {"string longer than the message", bytes({5, 10, 0, 0, 0, 'a'}), "truncated"},
        {"huge list count", bytes({7, 0xff, 0xff, 0xff, 0xff, 0}), "list claims"},
        {"huge map count", bytes({8, 0xff, 0xff, 0xff, 0x7f}), "map claims"},
        {"non-string map key", bytes({8, 1, 0, 0, 0, 1, 0}), "map key is not a string"},
        {"invalid UTF-8", bytes({5, 2, 0, 0, 0, 0xc3, 0x28}), "invalid UTF-8"},
        {"trailing bytes", bytes({0, 0}), "1 bytes left after the value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            StandardCodec::decode(c.bytes);
            // Reached only when decode accepted the bytes, which is a failure in itself.
            ADD_FAILURE() << "decoded";
        } catch (const CodecError &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(StandardCodecTest, RefusesNestingBeyondTheLimitWithoutExhaustingTheStack)
{
    // A million one-element lists: a recursive decoder without a limit would overflow the stack.
    QByteArray deep = bytes({7, 1, 0, 0, 0}).repeated(1000000);
    // One innermost value completes the lists, so the message is well formed and its depth is the
    // sole reason to refuse it.
    deep.append(char(0));
    EXPECT_THROW(StandardCodec::decode(deep), CodecError);

    QVariant ok;
    // Exactly maxDepth lists around one null value must still be accepted in both directions,
    // which fixes the limit as inclusive.
    for (int i = 0; i < StandardCodec::maxDepth; ++i)
        ok = QVariantList{ok};
    EXPECT_EQ(StandardCodec::decode(StandardCodec::encode(ok)), ok);
}

} // namespace
} // namespace tamrik
