/*
 * Writes values to bytes and reads them back, and builds method calls and replies on top of that.
 * A value is a tag byte followed by its content; lists and maps hold further values, so
 * encodeValue and Reader::read both recurse. The reader checks each count against the bytes left
 * before it uses it, and a failure at any level fails the whole message. Calls and replies are
 * plain lists: a call holds its method and arguments, and a reply starts with 0 for success or 1
 * for an error.
 */
#include "runner/common/wire_form.h"

#include "runner/common/utf.h"

#include <cstring>
#include <limits>

namespace tamrik::wire {
namespace {

// Writes the lowest size bytes of v, lowest first: 5 with size 4 gives 05 00 00 00.
void appendLittleEndian(Bytes &out, std::uint64_t v, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// The count is in bytes, not characters, and no terminator is written, so an empty text takes five
// bytes: the tag and a zero count.
void appendText(Bytes &out, Value::Type tag, const void *data, std::size_t size)
{
    out.push_back(std::uint8_t(tag));
    appendLittleEndian(out, size, 4);
    const auto *p = static_cast<const std::uint8_t *>(data);
    out.insert(out.end(), p, p + size);
}

void encodeValue(Bytes &out, const Value &value)
{
    switch (value.type) {
    case Value::Type::Null:
    case Value::Type::True:
    case Value::Type::False:
        // These three are told apart by the tag alone and have no content.
        out.push_back(std::uint8_t(value.type));
        return;
    case Value::Type::Int:
        out.push_back(std::uint8_t(value.type));
        appendLittleEndian(out, std::uint64_t(value.integer), 8);
        return;
    case Value::Type::Double: {
        std::uint64_t bits;
        // Copies the bit pattern, so the number comes back exactly as it was.
        std::memcpy(&bits, &value.real, 8);
        out.push_back(std::uint8_t(value.type));
        appendLittleEndian(out, bits, 8);
        return;
    }
    case Value::Type::String:
        appendText(out, value.type, value.text.data(), value.text.size());
        return;
    case Value::Type::Bytes:
        appendText(out, value.type, value.bytes.data(), value.bytes.size());
        return;
    case Value::Type::List:
        out.push_back(std::uint8_t(value.type));
        appendLittleEndian(out, value.items.size(), 4);
        for (const Value &item : value.items)
            encodeValue(out, item);
        return;
    case Value::Type::Map:
        out.push_back(std::uint8_t(value.type));
        appendLittleEndian(out, value.entries.size(), 4);
        for (const auto &[key, item] : value.entries) {
            // Keys carry a String tag like any text, and the reader insists on it.
            appendText(out, Value::Type::String, key.data(), key.size());
            encodeValue(out, item);
        }
        return;
    }
}

// Reads one value; every check of the engine's decoder, so that both refuse the same messages.
class Reader
{
public:
    explicit Reader(const Bytes &bytes) : _bytes(bytes) {}

    // Fills out from the current position and moves past the value. After a false result out may
    // be half filled and the position anywhere in the message, so the caller must drop both. The
    // outermost value has depth 0.
    bool read(Value &out, int depth)
    {
        // The depth limit bounds the recursion, so a deeply nested message is refused before it
        // can exhaust the stack.
        if (depth > maxDepth || remaining() < 1)
            return false;
        const std::uint8_t tag = _bytes[_pos++];
        // Checked before the cast, so a tag above Map's never becomes a Type.
        if (tag > std::uint8_t(Value::Type::Map))
            return false;
        out.type = Value::Type(tag);
        switch (out.type) {
        case Value::Type::Null:
        case Value::Type::True:
        case Value::Type::False:
            return true;
        case Value::Type::Int: {
            std::uint64_t v;
            if (!littleEndian(8, v))
                return false;
            out.integer = std::int64_t(v);
            return true;
        }
        case Value::Type::Double: {
            std::uint64_t bits;
            if (!littleEndian(8, bits))
                return false;
            std::memcpy(&out.real, &bits, 8);
            return true;
        }
        case Value::Type::String:
            return string(out.text);
        case Value::Type::Bytes: {
            std::uint64_t n;
            // The count has already been consumed here, so n is compared with the content bytes
            // alone.
            if (!littleEndian(4, n) || n > remaining())
                return false;
            out.bytes.assign(_bytes.begin() + std::ptrdiff_t(_pos), _bytes.begin() + std::ptrdiff_t(_pos + n));
            _pos += n;
            return true;
        }
        case Value::Type::List: {
            // Every element takes at least one byte, so a larger count is a lie: refuse it before reserving.
            std::uint64_t n;
            if (!littleEndian(4, n) || n > remaining())
                return false;
            // The elements are made first and then filled in place, in the order of the message.
            out.items.resize(n);
            for (Value &item : out.items)
                if (!read(item, depth + 1))
                    return false;
            return true;
        }
        case Value::Type::Map: {
            std::uint64_t n;
            // A key and its item take at least a byte each, so with 10 bytes left a count above 5
            // is refused before the entries are made.
            if (!littleEndian(4, n) || n > remaining() / 2)
                return false;
            out.entries.resize(n);
            for (auto &[key, item] : out.entries) {
                // The key is read here and not through read(), as it must be a string, so the
                // depth and length checks are repeated. They come first because the last test
                // already consumes the tag.
                if (depth + 1 > maxDepth || remaining() < 1 || _bytes[_pos++] != std::uint8_t(Value::Type::String))
                    return false;
                if (!string(key) || !read(item, depth + 1))
                    return false;
            }
            return true;
        }
        }
        return false;
    }

    std::size_t remaining() const { return _bytes.size() - _pos; }

private:
    // On failure v is left unset and the position unmoved; callers test the result before they
    // look at v.
    bool littleEndian(int size, std::uint64_t &v)
    {
        if (remaining() < std::size_t(size))
            return false;
        v = 0;
        // Each byte is widened before the shift, since the upper ones move by as much as 56 bits.
        for (int i = 0; i < size; ++i)
            v |= std::uint64_t(_bytes[_pos + std::size_t(i)]) << (8 * i);
        _pos += std::size_t(size);
        return true;
    }

    // Reads a count and its text, without the tag, for string values and map keys alike.
    bool string(std::string &out)
    {
        std::uint64_t n;
        if (!littleEndian(4, n) || n > remaining())
            return false;
        out.assign(reinterpret_cast<const char *>(_bytes.data() + _pos), n);
        _pos += n;
        // Checked on the whole text, before a leading mark is taken off; a text that is only the
        // mark ends up empty.
        if (!isValidUtf8(out))
            return false;
        // The engine's UTF-8 decoder drops a byte-order mark at the start of each string.
        if (out.compare(0, 3, "\xEF\xBB\xBF") == 0)
            out.erase(0, 3);
        return true;
    }

    // Held by reference, so the bytes must outlive the reader.
    const Bytes &_bytes;
    // Never passes the end of the bytes, which keeps remaining() from wrapping around.
    std::size_t _pos = 0;
};

} // namespace

// The type itself holds the truth value; no other field is set.
Value Value::boolean(bool b)
{
    Value v;
    v.type = b ? Type::True : Type::False;
    return v;
}

Value Value::number(std::int64_t i)
{
    Value v;
    v.type = Type::Int;
    v.integer = i;
    return v;
}

Value Value::floating(double d)
{
    Value v;
    v.type = Type::Double;
    v.real = d;
    return v;
}

// The text must be valid UTF-8, or the reader will refuse the encoded message.
Value Value::string(std::string utf8)
{
    Value v;
    v.type = Type::String;
    v.text = std::move(utf8);
    return v;
}

Value Value::byteList(Bytes b)
{
    Value v;
    v.type = Type::Bytes;
    v.bytes = std::move(b);
    return v;
}

Value Value::list(std::vector<Value> values)
{
    Value v;
    v.type = Type::List;
    v.items = std::move(values);
    return v;
}

Value Value::map(std::vector<std::pair<std::string, Value>> values)
{
    Value v;
    v.type = Type::Map;
    v.entries = std::move(values);
    return v;
}

// With a repeated key the last entry wins, so the loop does not stop at the first match. The
// result is null when nothing matches, and otherwise points into entries, so it is good only while
// they stay unchanged.
const Value *Value::find(std::string_view key) const
{
    const Value *found = nullptr;
    for (const auto &[k, item] : entries)
        if (k == key)
            found = &item;
    return found;
}

Bytes encode(const Value &value)
{
    Bytes out;
    encodeValue(out, value);
    return out;
}

std::optional<Value> decode(const Bytes &bytes)
{
    Reader reader(bytes);
    Value value;
    // Bytes left over after the value make the whole message invalid.
    if (!reader.read(value, 0) || reader.remaining() != 0)
        return std::nullopt;
    return value;
}

Bytes encodeCall(const Call &call)
{
    return encode(Value::list({Value::string(call.method), call.arguments}));
}

std::optional<Call> decodeCall(const Bytes &bytes)
{
    std::optional<Value> value = decode(bytes);
    // The size is tested before the items are touched, so a shorter list is refused without
    // reading past its end.
    if (!value || value->type != Value::Type::List || value->items.size() != 2 ||
        value->items[0].type != Value::Type::String)
        return std::nullopt;
    // The decoded value is local, so its parts can be moved out instead of copied.
    return Call{std::move(value->items[0].text), std::move(value->items[1])};
}

// A result of true takes 15 bytes: five for the list's tag and count, nine for the number 0 and
// one for True.
Bytes encodeSuccess(const Value &result)
{
    return encode(Value::list({Value::number(0), result}));
}

// Four items against two for a success; the last one is always null here.
Bytes encodeError(std::string_view code, std::string_view message)
{
    return encode(Value::list(
        {Value::number(1), Value::string(std::string(code)), Value::string(std::string(message)), Value::null()}));
}

} // namespace tamrik::wire
