#pragma once
// The stock cache's file, {"savedAt","stock":{productId: quantity}}: written as text, and read without a
// QJsonDocument when it is plain strict JSON, to the same map as reading through QJsonDocument. LocalStore
// is its user.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace tamrik {

using StockMap = QHash<QString, double>;

// An id that is not whole UTF-16 (a lone surrogate) is left out when written and dropped when read, so what
// is read back is what was written.
QByteArray stockFileText(const QString &savedAt, const StockMap &stock);

// None when the bytes are not a JSON object. Only numeric entries count; a "stock" that is not an object
// holds none.
std::optional<StockMap> readStockFile(const QByteArray &bytes);

} // namespace tamrik
