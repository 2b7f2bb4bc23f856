#pragma once
// One line of a cart. The cart changes quantity, unitPrice and discount; the rest is fixed.
#include "models/product.h"

namespace tamrik {

struct CartLine {
    QString key;                    // "l" + the cart's counter
    std::optional<Product> product; // none for a manual line
    QString name;
    double quantity = 1;
    double unitPrice = 0;
    double discount = 0; // riyals, as entered
    QString notes;
    double taxRate = 15;

    static CartLine fromProduct(const Product &product, const QString &key);
    static CartLine adHoc(const QString &key, const QString &name, double unitPrice);
    // The discount that counts: within 0 and unitPrice × quantity.
    double effectiveDiscount() const;
    bool operator==(const CartLine &) const = default;
};

} // namespace tamrik
