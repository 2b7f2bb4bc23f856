#pragma once
// The engine's method-channel messages without Qt, for the Win32 runner: the codec's values and their
// bytes, and the call and answer envelopes. The bytes are those of engine/standard_codec and
// engine/method_envelope: a call is [method, arguments], a success [0, result], an error
// [1, code, message, details], and an empty reply means "not implemented".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamrik::wire {

using Bytes = std::vector<std::uint8_t>;

// Nesting deeper than the engine's codec allows is refused, as it refuses it.
inline constexpr int maxDepth = 128;

struct Value {
    enum class Type : std::uint8_t {
        Null = 0,
        True = 1,
        False = 2,
        Int = 3,
        Double = 4,
        String = 5,
        Bytes = 6,
        List = 7,
        Map = 8
    };

    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string text; // UTF-8
    Bytes bytes;
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> entries; // written in this order

    static Value null() { return {}; }
    static Value boolean(bool b);
    static Value number(std::int64_t i);
    static Value floating(double d);
    static Value string(std::string utf8);
    static Value byteList(Bytes b);
    static Value list(std::vector<Value> values);
    static Value map(std::vector<std::pair<std::string, Value>> values);

    // The value under key in a map, the last one when a key repeats (as the engine's decoder keeps it).
    const Value *find(std::string_view key) const;
};

struct Call {
    std::string method;
    Value arguments;
};

Bytes encode(const Value &value);
// None for truncated input, an unknown tag, invalid UTF-8, a non-string key, nesting beyond maxDepth or
// bytes left over after the value.
std::optional<Value> decode(const Bytes &bytes);

Bytes encodeCall(const Call &call);
// None when the bytes are not a [method, arguments] list.
std::optional<Call> decodeCall(const Bytes &bytes);

Bytes encodeSuccess(const Value &result);
// The details are null.
Bytes encodeError(std::string_view code, std::string_view message);
inline Bytes notImplemented()
{
    return {};
}

} // namespace tamrik::wire
