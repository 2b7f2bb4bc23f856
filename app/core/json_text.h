#pragma once
// Compact JSON text written directly, for texts too large to build as a QJsonDocument first (the stock and
// catalog caches, the customer display's pictures). What they write reads back through QJsonDocument to the same
// strings, numbers and values.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringView>

#include <optional>

namespace tamrik {

// A JSON string: quotes, backslashes and control characters escaped, the rest as UTF-8.
void appendJsonString(QByteArray &out, QStringView text);
// The same into a text (the customer display's wire). Runs without an escape are copied whole, so a picture's
// Base64 costs one copy.
void appendJsonString(QString &out, QStringView text);
// A JSON number in its shortest exact form; null for infinities and NaN, as QJsonDocument writes them.
void appendJsonNumber(QByteArray &out, double value);
// Any value, objects and arrays included; undefined is written as null, as QJsonDocument does.
void appendJsonValue(QByteArray &out, const QJsonValue &value);

// The JSON object the bytes hold; none when they are empty, not JSON or not an object.
std::optional<QJsonObject> jsonObjectOf(const QByteArray &bytes);

} // namespace tamrik
