#pragma once
// One line of a sale as the service returns it.
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrik {

struct SaleItemLine {
    QString name; // product's name, else the line's own, else "صنف" / "Item"
    std::optional<QString> sku;
    double quantity = 0;
    double unitPrice = 0;
    double discountAmount = 0;
    double totalPrice = 0;
    std::optional<QString> notes;

    // Throws FormatError for a non-object "product".
    static SaleItemLine fromJson(const QJsonObject &json);
    bool operator==(const SaleItemLine &) const = default;
};

} // namespace tamrik
