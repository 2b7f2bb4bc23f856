#pragma once
// Reading loose JSON values the lenient way: the model readers and the pages that show service records
// as they come (returns, returnable lines, CRM lists) read texts and numbers through these.
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tamrik {

// Strings as they are, numbers in decimal (whole ones without a fraction), booleans as true/false,
// arrays and objects as compact JSON; "" for null and a missing value.
QString jsonTextForm(const QJsonValue &value);
// The text form, or none for null and a missing value.
std::optional<QString> jsonText(const QJsonValue &value);
// A number, or a text that holds one (blanks around it allowed); anything else, and what is not finite, 0.
double jsonNumber(const QJsonValue &value);

} // namespace tamrik
