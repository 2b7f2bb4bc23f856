#pragma once
// Pieces of compact JSON text for files too large to build as a QJsonObject first (the stock cache: a
// sorted insert per key). What they write reads back through QJsonDocument to the same string or number.
#include <QByteArray>
#include <QStringView>

namespace tamrik {

// A JSON string: quotes, backslashes and control characters escaped, the rest as UTF-8.
void appendJsonString(QByteArray &out, QStringView text);
// A JSON number in its shortest exact form; null for infinities and NaN, as QJsonDocument writes them.
void appendJsonNumber(QByteArray &out, double value);

} // namespace tamrik
