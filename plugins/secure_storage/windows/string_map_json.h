#pragma once
// The secure store's JSON text without Qt: one object whose values are all strings, the only shape the
// store holds. Written compact, as QJsonDocument writes it; read strictly, so that anything else is an error.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tamrik {

using StringMap = std::map<std::string, std::string>; // UTF-8 keys and values

std::string writeStringMapJson(const StringMap &entries);
// None for anything but one JSON object of strings (surrounding white space allowed), invalid UTF-8 or
// escapes that name a lone surrogate. A repeated key keeps its last value.
std::optional<StringMap> readStringMapJson(std::string_view text);

} // namespace tamrik
