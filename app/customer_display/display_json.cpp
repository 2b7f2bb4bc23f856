/*
 * Reads display values from JSON forgivingly: absent or null fields become a default and other
 * types turn into text, while an amount that is not a number throws.
 */
#include "customer_display/display_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace tamrik::displayjson {

QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // Below 9.0e15 a double holds whole numbers exactly and they fit a qint64, so 12.0 reads
        // "12". Other numbers take up to 17 digits, enough to read back the same double: 0.1
        // becomes "0.10000000000000001".
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

QString text(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    return textForm(v);
}

std::optional<QString> optionalText(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return textForm(v);
}

// A numeric text is refused as well: "5" throws and 5 passes.
double amount(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue v = json.value(key);
    if (v.isUndefined() || v.isNull())
        return 0;
    if (!v.isDouble())
        throw DisplayDecodeError("\"" + std::string(key.data(), key.size()) + "\" is not a number");
    return v.toDouble();
}

// Keeps none apart from an empty text, as optionalText does when reading it back.
QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

} // namespace tamrik::displayjson
