/*
 * Turns a map of strings into compact JSON text and back. Writing goes through the map in key
 * order and escapes each string. Reading is a single forward pass: object() drives it, string()
 * takes the keys and values, and escape() and hex4() handle what follows a backslash, all sharing
 * one position in the text. The first mismatch ends the pass with no result, so a caller never
 * sees a partly read map.
 */
#include "string_map_json.h"

#include "runner/common/utf.h"

namespace tamrik {
namespace {

void appendQuoted(std::string &out, std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += std::string("\\u00") + digits[(c >> 4) & 15] + digits[c & 15];
            else
                out += c;
        }
    }
    out += '"';
}

// The position only moves forward and is not reset, so one instance parses one text. It never
// exceeds the size of the text, which the bounds checks rely on.
class Parser
{
public:
    explicit Parser(std::string_view text) : _text(text) {}

    std::optional<StringMap> object()
    {
        StringMap entries;
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        skipSpace();
        if (!take('}')) {
            // A comma leads back to a key that must be there, so {"a":"b",} is rejected at its
            // closing brace.
            do {
                skipSpace();
                // New strings for each pair, since string() appends to what it is given.
                std::string key, value;
                if (!string(key))
                    return std::nullopt;
                skipSpace();
                if (!take(':'))
                    return std::nullopt;
                skipSpace();
                if (!string(value))
                    return std::nullopt;
                entries[key] = std::move(value);
                skipSpace();
            } while (take(','));
            if (!take('}'))
                return std::nullopt;
        }
        skipSpace();
        // Text left over after the closing brace, as in {} x, makes the whole input invalid.
        if (_pos != _text.size())
            return std::nullopt;
        return entries;
    }

private:
    bool take(char c)
    {
        if (_pos < _text.size() && _text[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }

    void skipSpace()
    {
        while (_pos < _text.size() &&
               (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n' || _text[_pos] == '\r'))
            ++_pos;
    }

    std::optional<char32_t> hex4()
    {
        // The subtraction cannot wrap, as _pos is at most the size; fewer than four characters
        // left is an error.
        if (_text.size() - _pos < 4)
            return std::nullopt;
        char32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = _text[_pos++];
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= char32_t(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return v;
    }

    // Expects _pos just after the backslash and leaves it after the whole escape. On false, out
    // may already hold part of the string, which object() throws away.
    bool escape(std::string &out)
    {
        if (_pos >= _text.size())
            return false;
        switch (_text[_pos++]) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u': {
            std::optional<char32_t> unit = hex4();
            // A low surrogate may only follow a high one, so meeting it first is an error.
            if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF))
                return false;
            if (*unit >= 0xD800 && *unit <= 0xDBFF) {
                if (!take('\\') || !take('u'))
                    return false;
                const std::optional<char32_t> low = hex4();
                if (!low || *low < 0xDC00 || *low > 0xDFFF)
                    return false;
                appendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
                return true;
            }
            appendUtf8(out, *unit);
            return true;
        }
        default:
            return false;
        }
    }

    bool string(std::string &out)
    {
        if (!take('"'))
            return false;
        const std::size_t start = _pos;
        for (;;) {
            if (_pos >= _text.size())
                return false;
            const char c = _text[_pos];
            if (c == '"') {
                ++_pos;
                break;
            }
            // JSON allows control characters inside a string only as escapes.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c == '\\') {
                ++_pos;
                if (!escape(out))
                    return false;
                continue;
            }
            out += c;
            ++_pos;
        }
        // Checks the raw bytes between the quotes: for "ab" at position 0, start is 1 and _pos
        // ends at 4, so 4 - 1 - 1 = 2 bytes are taken. Escapes are plain ASCII at this point, and
        // escape() has already refused lone surrogates.
        return isValidUtf8(_text.substr(start, _pos - start - 1));
    }

    std::string_view _text;
    std::size_t _pos = 0;
};

} // namespace

std::string writeStringMapJson(const StringMap &entries)
{
    std::string out = "{";
    for (const auto &[key, value] : entries) {
        // The size is 1 only while out holds just the brace. Even an empty key and value add their
        // quotes, so each pair but the first gets a comma before it.
        if (out.size() > 1)
            out += ',';
        appendQuoted(out, key);
        out += ':';
        appendQuoted(out, value);
    }
    out += '}';
    return out;
}

std::optional<StringMap> readStringMapJson(std::string_view text)
{
    return Parser(text).object();
}

} // namespace tamrik
