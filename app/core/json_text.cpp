/*
 * Writes JSON text piece by piece onto the end of a caller's buffer, and reads bytes back into an
 * object. appendJsonValue walks a value recursively and hands strings and numbers to their own
 * writers, which other code can also call directly. The writers add no separators around what they
 * write, so whoever calls them places the commas and colons. What the buffer already holds is left
 * as it is.
 */
#include "core/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringEncoder>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace tamrik {

namespace {

template <typename Char> bool needsEscape(Char c)
{
    // The cast to unsigned matters for UTF-8 bytes: where char is signed, 0xC3 is negative and
    // would pass as a control character below 0x20.
    const auto code = static_cast<std::make_unsigned_t<Char>>(c);
    return code == '"' || code == '\\' || code < 0x20;
}

// c is one that needsEscape.
template <typename Out, typename Char> void appendEscaped(Out &out, Char c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const auto code = static_cast<std::make_unsigned_t<Char>>(c);
    char escape[6] = {'\\', char(code), 0, 0, 0, 0};
    qsizetype length = 2;
    if (code != '"' && code != '\\') {
        escape[1] = 'u';
        escape[2] = '0';
        escape[3] = '0';
        escape[4] = kHex[code >> 4];
        escape[5] = kHex[code & 0xf];
        length = 6;
    }
    if constexpr (std::is_same_v<Out, QString>)
        out.append(QLatin1StringView(escape, length));
    else
        out.append(escape, length);
}

} // namespace

void appendJsonString(QByteArray &out, QStringView text)
{
    out.append('"');
    // Encoded straight into the buffer; escaping is rare, so only a text that needs it is written again.
    const qsizetype start = out.size();
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // requiredSpace is an upper bound, so the buffer is cut to the real end after encoding. The
    // pointers are taken after the resize, which may move the buffer.
    out.resize(start + encoder.requiredSpace(text.size()));
    char *const begin = out.data() + start;
    char *const end = encoder.appendToBuffer(begin, text);
    out.truncate(end - out.constData());
    if (std::any_of(begin, end, needsEscape<char>)) {
        // A copy is needed, since the loop writes longer text over the same place in out.
        const QByteArray raw = out.sliced(start);
        out.truncate(start);
        for (const char c : raw) {
            if (needsEscape(c))
                appendEscaped(out, c);
            else
                out.append(c);
        }
    }
    out.append('"');
}

void appendJsonString(QString &out, QStringView text)
{
    out.append(u'"');
    // Start of the stretch not yet copied. For a"b the quote at 1 flushes a and moves run to 2,
    // then the tail b is added after the loop.
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!needsEscape(c))
            continue;
        out.append(text.sliced(run, i - run));
        run = i + 1;
        appendEscaped(out, c);
    }
    out.append(text.sliced(run));
    out.append(u'"');
}

void appendJsonNumber(QByteArray &out, double value)
{
    // JSON has no form for infinities or NaN.
    if (!qIsFinite(value)) {
        out.append("null");
        return;
    }
    // Whole numbers as integers while a double holds them exactly, as QJsonDocument does.
    constexpr double kExactLimit = 9007199254740992.0; // 2^53
    // 5.0 is written as 5 and 1e20 as 1e+20. The limit also keeps the cast within qint64, and
    // negative zero comes out as 0.
    if (value == std::trunc(value) && std::abs(value) <= kExactLimit)
        out.append(QByteArray::number(static_cast<qint64>(value)));
    else
        out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

// Recurses once per nesting level. Object members come out in the key order of QJsonObject, not in
// the order they were inserted, and an undefined value is written as null so that the text stays
// valid.
void appendJsonValue(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        break;
    case QJsonValue::Double:
        appendJsonNumber(out, value.toDouble());
        break;
    case QJsonValue::String:
        appendJsonString(out, value.toString());
        break;
    case QJsonValue::Array: {
        out.append('[');
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out.append(',');
            appendJsonValue(out, array.at(i));
        }
        out.append(']');
        break;
    }
    case QJsonValue::Object: {
        out.append('{');
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it != object.constBegin())
                out.append(',');
            appendJsonString(out, it.key());
            out.append(':');
            appendJsonValue(out, it.value());
        }
        out.append('}');
        break;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        break;
    }
}

// Empty bytes, a parse error and a top-level array all give none, so the caller cannot tell them
// apart; the text {} gives an empty object, which is not none.
std::optional<QJsonObject> jsonObjectOf(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace tamrik
