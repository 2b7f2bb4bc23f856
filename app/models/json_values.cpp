/*
 * Turns loosely typed JSON values into texts and numbers without throwing. Both the optional text
 * and the number reader build on jsonTextForm, so a change to its output also changes which texts
 * count as numbers.
 */
#include "models/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace tamrik {

namespace {

QString numberText(double d)
{
    // Below 1e15 a whole double is exact and fits qint64, so 15.0 gives "15" with no exponent;
    // other values use the shortest text that reads back to the same double.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString jsonTextForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}

std::optional<QString> jsonText(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return jsonTextForm(value);
}

double jsonNumber(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? value.toDouble() : 0;
    if (value.isNull() || value.isUndefined())
        return 0;
    bool ok = false;
    const double d = jsonTextForm(value).trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

} // namespace tamrik
