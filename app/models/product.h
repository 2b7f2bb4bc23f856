#pragma once
// One catalog item as the service and the catalog cache describe it. A plain value: only the
// controller fills modifierGroups in later, from the product's details.
#include "models/modifier_group.h"

#include <optional>

namespace tamrik {

struct Product {
    QString id;
    QString sku;
    std::optional<QString> barcode;
    QString name;
    std::optional<QString> categoryId;
    QString unit; // "قطعة" / "Piece" when the service sends none
    double sellingPrice = 0;
    double taxRate = 0; // percent
    bool hasImage = false;
    bool isActive = true;
    bool trackInventory = true;
    std::optional<QString> updatedAt; // image version stamp, kept as received
    bool hasModifiers = false;
    double purchasePrice = 0;
    double reorderPoint = 0;
    std::optional<QString> categoryName;
    QList<ModifierGroup> modifierGroups;

    // Throws FormatError for a non-object "category", a non-array "modifierGroups" or a bad element.
    static Product fromJson(const QJsonObject &json);
    // Leaves out purchasePrice, reorderPoint and categoryName.
    QJsonObject toJson() const;
    bool operator==(const Product &) const = default;
};

} // namespace tamrik
