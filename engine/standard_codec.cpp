/*
 * Turns a QVariant tree into tagged bytes and back. Encoding walks the tree recursively and
 * appends to one growing array: a tag, then a fixed-size payload or a 32-bit count with its
 * contents. Decoding runs a Reader over the bytes, whose position moves forward past each piece it
 * has checked, and recurses in the same shape. Both directions count depth from 0 with the same
 * limit, so nesting that encode accepts is accepted by decode too. Refused values and malformed
 * bytes leave as CodecError, without a partial result.
 */
#include "engine/standard_codec.h"

#include <QStringDecoder>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace tamrik {
namespace {

void appendUInt32(QByteArray &out, quint32 v)
{
    char buf[4];
    qToLittleEndian(v, buf);
    out.append(buf, 4);
}

void appendLength(QByteArray &out, qsizetype n)
{
    // The count on the wire has 32 bits; a larger size would be cut by the cast and the reader
    // would lose its place.
    if (n > qsizetype(std::numeric_limits<quint32>::max()))
        throw CodecError("value too large to encode");
    appendUInt32(out, quint32(n));
}

void encodeValue(QByteArray &out, const QVariant &value, int depth)
{
    // The outermost value has depth 0, so a plain value inside 128 nested lists sits at depth 128
    // and passes; one more list around it is refused.
    if (depth > StandardCodec::maxDepth)
        throw CodecError("value nested too deeply to encode");
    // A QVariant without a type becomes null; a null QString has a type and goes out as a string
    // of length 0.
    if (!value.isValid()) {
        out.append(char(StandardCodec::Null));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        out.append(char(StandardCodec::Null));
        return;
    case QMetaType::Bool:
        out.append(char(value.toBool() ? StandardCodec::True : StandardCodec::False));
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Narrower unsigned types fit in qint64 by themselves. Here 9223372036854775808 would turn
        // into -9223372036854775808 without the check.
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                throw CodecError("unsigned integer does not fit in 64 signed bits");
        }
        out.append(char(StandardCodec::Int));
        char buf[8];
        // 258 goes out as tag 3, then 2, 1 and six zero bytes.
        qToLittleEndian(qint64(value.toLongLong()), buf);
        out.append(buf, 8);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        out.append(char(StandardCodec::Double));
        const double d = value.toDouble();
        quint64 bits;
        // Copying the bits keeps the value exact and gives qToLittleEndian an integer to order.
        std::memcpy(&bits, &d, 8);
        char buf[8];
        qToLittleEndian(bits, buf);
        out.append(buf, 8);
        return;
    }
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        out.append(char(StandardCodec::String));
        appendLength(out, utf8.size());
        out.append(utf8);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        out.append(char(StandardCodec::Bytes));
        appendLength(out, bytes.size());
        out.append(bytes);
        return;
    }
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        out.append(char(StandardCodec::List));
        appendLength(out, list.size());
        for (const QString &s : list)
            encodeValue(out, s, depth + 1);
        return;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        out.append(char(StandardCodec::List));
        appendLength(out, list.size());
        for (const QVariant &v : list)
            encodeValue(out, v, depth + 1);
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        // A map of "a" to null takes 12 bytes: tag 8, count 1 in four bytes, the key as tag 5,
        // length 1 in four bytes and the letter, then tag 0 for the value.
        out.append(char(StandardCodec::Map));
        appendLength(out, map.size());
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            encodeValue(out, it.key(), depth + 1);
            encodeValue(out, it.value(), depth + 1);
        }
        return;
    }
    default:
        throw CodecError(std::string("type ") + value.typeName() + " cannot be encoded");
    }
}

// Walks one message from front to back. It keeps a reference, so the bytes must outlive it.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : _bytes(bytes) {}

    QVariant value(int depth)
    {
        if (depth > StandardCodec::maxDepth)
            fail("nesting deeper than " + std::to_string(StandardCodec::maxDepth));
        // Kept because _pos has moved past the tag by the time a bad payload is noticed.
        const qsizetype tagAt = _pos;
        // Unsigned, so that byte 255 is reported as tag 255 and not as -1.
        const auto tag = quint8(take(1, "type tag")[0]);
        switch (tag) {
        case StandardCodec::Null:
            return QVariant();
        case StandardCodec::True:
            return true;
        case StandardCodec::False:
            return false;
        case StandardCodec::Int:
            return qFromLittleEndian<qint64>(take(8, "int"));
        case StandardCodec::Double: {
            const quint64 bits = qFromLittleEndian<quint64>(take(8, "double"));
            double d;
            std::memcpy(&d, &bits, 8);
            return d;
        }
        case StandardCodec::String: {
            const quint32 n = length("string");
            const char *data = take(n, "string");
            // Stateless makes a character cut off at the end an error instead of a remainder kept
            // for a next chunk. Decoding runs when the result becomes a QString, so hasError is
            // asked afterwards.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QString s = decoder.decode(QByteArrayView(data, n));
            if (decoder.hasError())
                fail("invalid UTF-8 in string", tagAt);
            return s;
        }
        case StandardCodec::Bytes: {
            const quint32 n = length("byte array");
            // Copies the bytes, so the result does not depend on the message's memory.
            return QByteArray(take(n, "byte array"), n);
        }
        case StandardCodec::List: {
            // Every element takes at least one byte, so a count beyond the rest is a lie: refuse it before
            // reserving memory for it.
            const quint32 n = length("list");
            if (n > remaining())
                fail("truncated message: list claims " + std::to_string(n) + " elements", tagAt);
            QVariantList list;
            list.reserve(n);
            for (quint32 i = 0; i < n; ++i)
                list.append(value(depth + 1));
            return list;
        }
        case StandardCodec::Map: {
            const quint32 n = length("map");
            // An entry takes at least two bytes, one for each tag. Dividing the rest instead of
            // doubling n avoids an overflow: with 7 bytes left, at most 3 entries pass.
            if (n > remaining() / 2)
                fail("truncated message: map claims " + std::to_string(n) + " entries", tagAt);
            QVariantMap map;
            for (quint32 i = 0; i < n; ++i) {
                const qsizetype keyAt = _pos;
                const QVariant key = value(depth + 1);
                if (key.typeId() != QMetaType::QString)
                    fail("map key is not a string", keyAt);
                // The key was read in its own statement because the evaluation order of arguments
                // is not fixed. A repeated key replaces the earlier value.
                map.insert(key.toString(), value(depth + 1));
            }
            return map;
        }
        default:
            fail("unknown type tag " + std::to_string(tag), tagAt);
        }
    }

    qsizetype remaining() const { return _bytes.size() - _pos; }
    qsizetype position() const { return _pos; }

private:
    [[noreturn]] void fail(const std::string &what, qsizetype at = -1) const
    {
        // Without an offset from the caller the current position is named; take fails before
        // moving it, so that is where the missing bytes would start.
        throw CodecError("malformed message: " + what + " at offset " + std::to_string(at < 0 ? _pos : at));
    }

    // Hands out a pointer to n checked bytes and steps over them. Message data is read through
    // here alone, which keeps the reader inside the message.
    const char *take(qsizetype n, const char *what)
    {
        if (n > remaining())
            fail(std::string("truncated message: ") + what + " needs " + std::to_string(n) + " bytes, " +
                 std::to_string(remaining()) + " left");
        const char *p = _bytes.constData() + _pos;
        _pos += n;
        return p;
    }

    quint32 length(const char *what) { return qFromLittleEndian<quint32>(take(4, what)); }

    const QByteArray &_bytes;
    qsizetype _pos = 0;
};

} // namespace

QByteArray StandardCodec::encode(const QVariant &value)
{
    QByteArray out;
    encodeValue(out, value, 0);
    return out;
}

QVariant StandardCodec::decode(const QByteArray &bytes)
{
    Reader reader(bytes);
    QVariant v = reader.value(0);
    // The message must be one value and nothing more: the two bytes 0, 0 decode to null and then
    // fail with 1 byte left.
    if (reader.remaining() != 0)
        throw CodecError("malformed message: " + std::to_string(reader.remaining()) + " bytes left after the value");
    return v;
}

} // namespace tamrik
