#pragma once
// The binary codec of the method channels: null, bool, 64-bit int, double, string, byte array, list and
// string-keyed map, as QVariant. Messages from another side are untrusted: decoding checks every length and
// reports malformed input as CodecError instead of reading past the end.
#include <QByteArray>
#include <QVariant>

#include <stdexcept>

namespace tamrik {

class CodecError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class StandardCodec
{
public:
    // Type tags on the wire; one byte before each value.
    enum Tag : quint8 {
        Null = 0,
        True = 1,
        False = 2,
        Int = 3,    // 8 bytes, little endian, two's complement
        Double = 4, // 8 bytes, IEEE 754, little endian
        String = 5, // length (uint32 LE) + UTF-8
        Bytes = 6,  // length (uint32 LE) + bytes
        List = 7,   // count (uint32 LE) + values
        Map = 8,    // count (uint32 LE) + (string value, value) pairs
    };
    // Deeper nesting is refused so that hostile input cannot exhaust the stack.
    static constexpr int maxDepth = 128;

    // Integers of any width come back as qint64, QStringList as a list of strings.
    // Throws CodecError for a type the codec has no tag for (QDateTime, QObject pointers...).
    static QByteArray encode(const QVariant &value);
    // Throws CodecError for a truncated message, an unknown tag, invalid UTF-8, a non-string map key,
    // nesting beyond maxDepth or bytes left over after the value.
    static QVariant decode(const QByteArray &bytes);
};

} // namespace tamrik
