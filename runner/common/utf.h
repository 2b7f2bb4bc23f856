#pragma once
// Text conversions at the edges of the Win32 runner, where Windows hands over UTF-16 and the engine
// speaks UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrik {

// The longest argument the runner converts, in UTF-16 units; the rest is cut off.
inline constexpr std::size_t maxArgumentUnits = 32767;

// The first maxArgumentUnits units as UTF-8. Invalid UTF-16 (a lone surrogate) gives "", as does an
// empty text, so that a bad argument still keeps its place in the list.
std::string utf8FromUtf16Strict(std::u16string_view text);

// The command-line arguments after the program name (argv[0]), each converted as above, in order.
std::vector<std::string> entryArgumentsFromArgv(const std::vector<std::u16string_view> &argv);

// Every invalid UTF-8 sequence becomes U+FFFD.
std::u16string utf16FromUtf8Lenient(std::string_view text);

// c must be a Unicode scalar value (no surrogate).
void appendUtf8(std::string &out, char32_t c);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

// The code point starting at pos, moving pos past it; none for an invalid sequence, with pos moved past
// its first byte only, so that each byte of it becomes one replacement character, as in Qt.
std::optional<char32_t> nextUtf8CodePoint(std::string_view text, std::size_t &pos);

} // namespace tamrik
