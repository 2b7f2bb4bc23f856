/*
 * Converts between UTF-8 and UTF-16, one code point at a time. Both UTF-8 readers, the lenient
 * conversion and the validity check, go through nextUtf8CodePoint, so they agree on what is
 * invalid; one replaces it and the other refuses the text. The opposite direction is strict, and a
 * lone surrogate empties the whole result.
 */
#include "runner/common/utf.h"

namespace tamrik {
namespace {

bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Values from U+10000 up become a surrogate pair. U+1F600 less 0x10000 is 0xF600: its upper bits
// give 0xD83D and its low ten bits 0xDE00.
void appendUtf16(std::u16string &out, char32_t c)
{
    if (c < 0x10000) {
        out += char16_t(c);
        return;
    }
    c -= 0x10000;
    out += char16_t(0xD800 | (c >> 10));
    out += char16_t(0xDC00 | (c & 0x3FF));
}

} // namespace

// The lead byte tells the length, and each following byte carries six bits: U+20AC becomes E2 82
// AC.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// pos must be below text.size(), since the lead byte is read without a check. On success or
// failure pos moves by at least one, so the callers' loops end.
std::optional<char32_t> nextUtf8CodePoint(std::string_view text, std::size_t &pos)
{
    const std::size_t start = pos;
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    int continuation = 0;
    char32_t c = 0;
    // The allowed range of the first continuation byte rules out overlong forms, surrogates and values
    // above U+10FFFF in one place.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only start overlong forms, so they fall to the last branch, as do stray
    // continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation = 2;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuation = 3;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return std::nullopt;
    }
    for (int i = 0; i < continuation; ++i) {
        // Past the end of the text 0 is used, which lies below low, so a sequence cut short is
        // refused like a bad byte.
        const auto byte = pos < text.size() ? static_cast<unsigned char>(text[pos]) : 0;
        if (byte < low || byte > high) {
            // E2 82 at the end of a text thus fails twice, first at E2 and then at 82, and gives
            // two replacement characters.
            pos = start + 1;
            return std::nullopt;
        }
        // The narrowed range applies to the first continuation byte only.
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (byte & 0x3F);
        ++pos;
    }
    return c;
}

bool isValidUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();)
        if (!nextUtf8CodePoint(text, pos))
            return false;
    return true;
}

std::u16string utf16FromUtf8Lenient(std::string_view text)
{
    std::u16string out;
    // Enough for the whole result: no sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        appendUtf16(out, nextUtf8CodePoint(text, pos).value_or(U'\uFFFD'));
    return out;
}

std::string utf8FromUtf16Strict(std::u16string_view text)
{
    text = text.substr(0, maxArgumentUnits);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            // Skips the low surrogate, already used up by the pair.
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            return {};
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::vector<std::string> entryArgumentsFromArgv(const std::vector<std::u16string_view> &argv)
{
    std::vector<std::string> arguments;
    // Starts after the program name; an empty argv gives an empty list.
    for (std::size_t i = 1; i < argv.size(); ++i)
        arguments.push_back(utf8FromUtf16Strict(argv[i]));
    return arguments;
}

} // namespace tamrik
