#pragma once
// How the cart pane shows and reads the numbers of its inline fields.
#include <QString>

#include <optional>

namespace tamrik {

// A whole number without decimals (3, 12); anything else in its shortest decimal form (2.5, 0.125).
QString formatLineNumber(double x);
// The text, blanks around it removed, read as a decimal number; none when empty or unreadable.
std::optional<double> parseLineNumber(const QString &text);

} // namespace tamrik
