#pragma once
// What the harness's script and log carry: channel messages as hex text, and the bytes of its print jobs.
#include "runner/common/wire_form.h"

#include <string>

namespace tamrik {

inline std::string hexText(const wire::Bytes &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes)
        out += {digits[b >> 4], digits[b & 15]};
    return out;
}

inline wire::Bytes bytesFromHex(const std::string &text)
{
    wire::Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(std::uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

// The bytes of a "print <count>" job: i % 251, so that a lost, doubled or moved block shows.
inline wire::Bytes harnessJobBytes(std::size_t count)
{
    wire::Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = std::uint8_t(i % 251);
    return bytes;
}

} // namespace tamrik
