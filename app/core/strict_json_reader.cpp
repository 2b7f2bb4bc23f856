/*
 * Moves one cursor forward through JSON bytes, checking each value as it is taken and answering
 * false at the first thing it will not vouch for. Strings are scanned in full first, and only
 * those with an escape go through a second, decoding pass. After a failed string, object or skip
 * the cursor may stand inside the value, so the caller has to give up the whole parse;
 * takeEmptyArray puts it back.
 */
#include "core/strict_json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tamrik {

namespace {

// Deeper than anything the caches hold and far below QJsonDocument's own limit.
constexpr int kMaxDepth = 64;
// Longer numbers are left to QJsonDocument rather than trusting two conversions to agree on them.
constexpr qsizetype kMaxNumberLength = 40;

bool isNoncharacter(char32_t cp)
{
    // The mask catches the last two code points of every plane: 0x1ffff & 0xfffe is 0xfffe, as is
    // 0x1fffe & 0xfffe.
    return (cp >= 0xfdd0 && cp <= 0xfdef) || (cp & 0xfffe) == 0xfffe;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

// One UTF-8 sequence at p whose lead byte is not ASCII: shortest form only, no surrogates, no
// noncharacters. Advances p past it.
bool takeUtf8Sequence(const char *&p, const char *end)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    const qsizetype left = end - p;
    const unsigned char lead = u[0];
    char32_t cp;
    int length;
    // Leads 0xc0 and 0xc1 are left out because they could only spell values below 0x80, so
    // two-byte forms need no minimum check later.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        if (left < 2 || !isContinuation(u[1]))
            return false;
        cp = char32_t(lead & 0x1f) << 6 | (u[1] & 0x3f);
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (left < 3 || !isContinuation(u[1]) || !isContinuation(u[2]))
            return false;
        cp = char32_t(lead & 0x0f) << 12 | char32_t(u[1] & 0x3f) << 6 | (u[2] & 0x3f);
        // Three bytes can still spell too small a value: e0 9f bf gives 0x7ff, which fits in two.
        if (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (left < 4 || !isContinuation(u[1]) || !isContinuation(u[2]) || !isContinuation(u[3]))
            return false;
        cp = char32_t(lead & 0x07) << 18 | char32_t(u[1] & 0x3f) << 12 | char32_t(u[2] & 0x3f) << 6 | (u[3] & 0x3f);
        // Lead 0xf4 reaches past Unicode's end: f4 90 80 80 gives 0x110000 and is refused here.
        if (cp < 0x10000 || cp > 0x10ffff)
            return false;
    } else {
        return false;
    }
    if (isNoncharacter(cp))
        return false;
    p += length;
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of the four hex digits at p, or 0 when they are not four hex digits or name a code unit
// this reader leaves to QJsonDocument (NUL, a surrogate, a noncharacter).
char16_t escapedUnit(const char *p)
{
    // Reads four bytes unchecked, so the caller makes sure they exist. "00e9" builds up as 0, 0,
    // 0xe, 0xe9; "0000" ends as 0, which already means refused.
    char32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(p[i]);
        if (digit < 0)
            return 0;
        unit = unit << 4 | char32_t(digit);
    }
    if ((unit >= 0xd800 && unit <= 0xdfff) || isNoncharacter(unit))
        return 0;
    return char16_t(unit);
}

char16_t simpleEscape(char c)
{
    switch (c) {
    case '"':
        return u'"';
    case '\\':
        return u'\\';
    case '/':
        return u'/';
    case 'b':
        return u'\b';
    case 'f':
        return u'\f';
    case 'n':
        return u'\n';
    case 'r':
        return u'\r';
    case 't':
        return u'\t';
    default:
        return 0;
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool StrictJsonReader::_scanString(const char *&contentEnd, bool &escaped)
{
    if (!take('"'))
        return false;
    escaped = false;
    // p runs ahead while _at waits just past the opening quote; _at moves on only once the closing
    // quote is found.
    const char *p = _at;
    while (p < _end) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '"') {
            contentEnd = p;
            _at = p + 1;
            return true;
        }
        if (byte == '\\') {
            escaped = true;
            if (_end - p < 2)
                return false;
            if (p[1] == 'u') {
                // Six bytes are the backslash, the u and four digits; the length test has to come
                // first, as escapedUnit checks no bounds.
                if (_end - p < 6 || escapedUnit(p + 2) == 0)
                    return false;
                p += 6;
            } else {
                if (simpleEscape(p[1]) == 0)
                    return false;
                p += 2;
            }
        } else if (byte < 0x20) {
            // Strict JSON allows control characters in a string only as escapes, so a raw tab or
            // line break ends the scan.
            return false;
        } else if (byte < 0x80) {
            ++p;
        } else if (!takeUtf8Sequence(p, _end)) {
            return false;
        }
    }
    return false;
}

QString StrictJsonReader::_decodeEscaped(const char *from, const char *to)
{
    QByteArray utf8;
    utf8.reserve(to - from);
    for (const char *p = from; p < to;) {
        if (*p != '\\') {
            utf8.append(*p++);
            continue;
        }
        // No bounds or failure checks here: _scanString has already accepted these same bytes, so
        // this must not run on unscanned text.
        const char16_t unit = p[1] == 'u' ? escapedUnit(p + 2) : simpleEscape(p[1]);
        utf8.append(QStringView(&unit, 1).toUtf8());
        p += p[1] == 'u' ? 6 : 2;
    }
    return QString::fromUtf8(utf8);
}

bool StrictJsonReader::readString(QString &out)
{
    // Blanks go first so that _at is on the quote and start on the first content byte; _scanString
    // then moves _at past the string.
    _skipBlanks();
    const char *start = _at + 1;
    const char *contentEnd = nullptr;
    bool escaped = false;
    if (!_scanString(contentEnd, escaped))
        return false;
    out = escaped ? _decodeEscaped(start, contentEnd) : QString::fromUtf8(start, contentEnd - start);
    return true;
}

bool StrictJsonReader::readPlainString(QByteArrayView &out)
{
    _skipBlanks();
    const char *start = _at + 1;
    const char *contentEnd = nullptr;
    bool escaped = false;
    if (!_scanString(contentEnd, escaped) || escaped)
        return false;
    // A view into the reader's own text, not a copy: it is good only while those bytes live.
    out = QByteArrayView(start, contentEnd - start);
    return true;
}

bool StrictJsonReader::readNumber(double &out)
{
    _skipBlanks();
    const char *p = _at;
    if (p < _end && *p == '-')
        ++p;
    // A leading zero stands alone: of "012" only the 0 is taken, and the caller then meets a 1
    // where it needs a comma or a bracket.
    if (p < _end && *p == '0') {
        ++p;
    } else if (p < _end && *p >= '1' && *p <= '9') {
        while (p < _end && isDigit(*p))
            ++p;
    } else {
        return false;
    }
    bool integral = true;
    const auto takeDigits = [&p, this] {
        const char *first = p;
        while (p < _end && isDigit(*p))
            ++p;
        // At least one digit is required, so "1." and "1e+" are refused.
        return p > first;
    };
    if (p < _end && *p == '.') {
        ++p;
        integral = false;
        if (!takeDigits())
            return false;
    }
    if (p < _end && (*p == 'e' || *p == 'E')) {
        ++p;
        integral = false;
        if (p < _end && (*p == '+' || *p == '-'))
            ++p;
        if (!takeDigits())
            return false;
    }
    if (p - _at > kMaxNumberLength)
        return false;
    // Whole numbers go through a 64-bit integer first, as QJsonDocument reads them.
    if (integral) {
        long long whole = 0;
        const auto [end, error] = std::from_chars(_at, p, whole);
        if (error == std::errc() && end == p) {
            out = double(whole);
            _at = p;
            return true;
        }
    }
    // Fractions, exponents and whole numbers too big for 64 bits get here. One outside double's
    // range, such as 1e999, is an error and so refused.
    double value = 0;
    const auto [end, error] = std::from_chars(_at, p, value);
    if (error != std::errc() || end != p || !std::isfinite(value))
        return false;
    // QJsonDocument keeps a whole number as an integer, which has no negative zero.
    out = value == 0 ? 0.0 : value;
    _at = p;
    return true;
}

bool StrictJsonReader::readBool(bool &out)
{
    _skipBlanks();
    const qsizetype left = _end - _at;
    // What follows the word is not looked at: "truex" gives true, and the x fails at the caller's
    // next take.
    if (left >= 4 && std::memcmp(_at, "true", 4) == 0) {
        out = true;
        _at += 4;
        return true;
    }
    if (left >= 5 && std::memcmp(_at, "false", 5) == 0) {
        out = false;
        _at += 5;
        return true;
    }
    return false;
}

bool StrictJsonReader::readNull()
{
    _skipBlanks();
    if (_end - _at < 4 || std::memcmp(_at, "null", 4) != 0)
        return false;
    _at += 4;
    return true;
}

bool StrictJsonReader::takeEmptyArray()
{
    // Two takes may move the cursor, so "[1" needs it put back for the caller to read the array
    // properly.
    const char *start = _at;
    if (take('[') && take(']'))
        return true;
    _at = start;
    return false;
}

qsizetype StrictJsonReader::countAhead(char c, qsizetype leastBytes) const
{
    qsizetype count = 0;
    for (const char *p = _at; (p = static_cast<const char *>(std::memchr(p, c, size_t(_end - p)))); ++p)
        ++count;
    // Occurrences inside strings count too, hence the cap by size: with 100 bytes left and
    // leastBytes 8, the answer is 13 at most.
    return std::min(count, (_end - _at) / leastBytes + 1);
}

bool StrictJsonReader::_skip(int depth)
{
    // The outermost value has depth 0, so a value inside 64 containers passes and one inside 65 is
    // refused; this bounds the recursion.
    if (depth > kMaxDepth)
        return false;
    const char *contentEnd = nullptr;
    bool escaped = false;
    switch (peek()) {
    case '{':
        ++_at;
        if (take('}'))
            return true;
        // The empty object was handled above, so after a comma another key must come: in {"a":1,}
        // the scan meets } and fails.
        do {
            if (!_scanString(contentEnd, escaped) || !take(':') || !_skip(depth + 1))
                return false;
        } while (take(','));
        return take('}');
    case '[':
        ++_at;
        if (take(']'))
            return true;
        do {
            if (!_skip(depth + 1))
                return false;
        } while (take(','));
        return take(']');
    case '"':
        return _scanString(contentEnd, escaped);
    case 't':
    case 'f': {
        bool flag;
        return readBool(flag);
    }
    case 'n':
        return readNull();
    // Everything else lands here, the 0 that peek gives at the end included; readNumber refuses
    // what does not start like a number.
    default: {
        double number;
        return readNumber(number);
    }
    }
}

} // namespace tamrik
