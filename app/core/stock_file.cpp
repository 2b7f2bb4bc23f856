#include "core/stock_file.h"

#include "core/json_text.h"
#include "core/strict_json_reader.h"

#include <QSet>

#include <cstring>

namespace tamrik {

namespace {

// An id with a lone surrogate has no UTF-8 form: written, it would come back as another id.
bool writableId(const QString &id)
{
    return QStringView(id).isValidUtf16();
}

StockMap numericEntries(const QJsonValue &value)
{
    StockMap stock;
    if (!value.isObject())
        return stock;
    const QJsonObject entries = value.toObject();
    stock.reserve(entries.size());
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        if (it.value().isDouble() && writableId(it.key()))
            stock.insert(it.key(), it.value().toDouble());
    return stock;
}

// The entries of the object at the reader; false when it is not plain.
bool readPlainEntries(StrictJsonReader &reader, StockMap &stock)
{
    // One ":" per entry.
    stock.reserve(reader.countAhead(':', 8));
    if (!reader.take('{'))
        return false;
    if (reader.take('}'))
        return true;
    QSet<QString> otherKinds;
    do {
        QString id;
        if (!reader.readString(id) || !reader.take(':'))
            return false;
        // A repeated id is left to QJsonDocument's rule for it.
        if (stock.contains(id) || otherKinds.contains(id))
            return false;
        const char next = reader.peek();
        if (next == '-' || (next >= '0' && next <= '9')) {
            double quantity = 0;
            if (!reader.readNumber(quantity))
                return false;
            stock.insert(id, quantity);
        } else {
            if (!reader.skipValue())
                return false;
            otherKinds.insert(id);
        }
    } while (reader.take(','));
    return reader.take('}');
}

std::optional<StockMap> readPlainStock(const QByteArray &bytes)
{
    StrictJsonReader reader(bytes);
    std::optional<StockMap> stock;
    const bool read = reader.readObject([&](QByteArrayView key) {
        if (key != QByteArrayView("stock"))
            return reader.skipValue();
        if (stock)
            return false;
        stock.emplace();
        return reader.peek() == '{' ? readPlainEntries(reader, *stock) : reader.skipValue();
    });
    if (!read || !reader.atEnd())
        return std::nullopt;
    return stock ? std::move(stock) : StockMap();
}

} // namespace

QByteArray stockFileText(const QString &savedAt, const StockMap &stock)
{
    // Written as text: a QJsonObject keeps its keys sorted, one insert at a time.
    QByteArray text = QByteArrayLiteral("{\"savedAt\":");
    text.reserve(stock.size() * 32);
    appendJsonString(text, savedAt);
    text.append(",\"stock\":{");
    bool first = true;
    for (auto it = stock.constBegin(); it != stock.constEnd(); ++it) {
        if (!writableId(it.key()))
            continue;
        if (!std::exchange(first, false))
            text.append(',');
        appendJsonString(text, it.key());
        text.append(':');
        appendJsonNumber(text, it.value());
    }
    text.append("}}");
    return text;
}

std::optional<StockMap> readStockFile(const QByteArray &bytes)
{
    if (auto stock = readPlainStock(bytes))
        return stock;
    const auto json = jsonObjectOf(bytes);
    if (!json)
        return std::nullopt;
    return numericEntries(json->value(QStringLiteral("stock")));
}

} // namespace tamrik
