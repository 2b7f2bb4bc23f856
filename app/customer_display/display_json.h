#pragma once
// Lenient readers shared by the display's value types, and the string writer of the snapshot's text. A
// failing read throws DisplayDecodeError; the caller keeps the snapshot it had.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tamrik {

class DisplayDecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace displayjson {

// The value's text form: a text as it is, a number without a trailing ".0" when whole, flags as
// true/false, arrays and objects as compact JSON.
QString textForm(const QJsonValue &value);
// "" when absent or null.
QString text(const QJsonObject &json, QLatin1StringView key);
// none when absent or null.
std::optional<QString> optionalText(const QJsonObject &json, QLatin1StringView key);
// 0 when absent or null; throws for anything but a number.
double amount(const QJsonObject &json, QLatin1StringView key);
QJsonValue orNull(const std::optional<QString> &text);

} // namespace displayjson
} // namespace tamrik
