#include "core/json_text.h"

#include <QLocale>
#include <QtNumeric>

#include <cmath>

namespace tamrik {

namespace {

void appendEscaped(QByteArray &out, char c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
        out.append('\\');
        out.append(c);
    } else if (byte < 0x20) {
        out.append("\\u00");
        out.append(kHex[byte >> 4]);
        out.append(kHex[byte & 0xf]);
    } else {
        out.append(c);
    }
}

} // namespace

void appendJsonString(QByteArray &out, QStringView text)
{
    out.append('"');
    // Product ids are ASCII as a rule: only what follows the first other character is converted.
    qsizetype ascii = 0;
    while (ascii < text.size() && text.at(ascii).unicode() < 0x80)
        appendEscaped(out, char(text.at(ascii++).unicode()));
    if (ascii < text.size())
        for (const char c : text.sliced(ascii).toUtf8())
            appendEscaped(out, c);
    out.append('"');
}

void appendJsonNumber(QByteArray &out, double value)
{
    if (!qIsFinite(value)) {
        out.append("null");
        return;
    }
    // Whole numbers as integers while a double holds them exactly, as QJsonDocument does.
    constexpr double kExactLimit = 9007199254740992.0; // 2^53
    if (value == std::trunc(value) && std::abs(value) <= kExactLimit)
        out.append(QByteArray::number(static_cast<qint64>(value)));
    else
        out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

} // namespace tamrik
