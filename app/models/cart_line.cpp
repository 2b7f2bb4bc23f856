/*
 * Builds cart lines from a catalog product or from typed values, and bounds a line's discount by
 * its gross amount.
 */
#include "models/cart_line.h"

#include <algorithm>

namespace tamrik {

CartLine CartLine::fromProduct(const Product &product, const QString &key)
{
    CartLine line;
    line.key = key;
    line.product = product;
    line.name = product.name;
    line.unitPrice = product.sellingPrice;
    line.taxRate = product.taxRate;
    return line;
}

CartLine CartLine::adHoc(const QString &key, const QString &name, double unitPrice)
{
    CartLine line;
    line.key = key;
    line.name = name;
    line.unitPrice = unitPrice;
    line.taxRate = 15;
    return line;
}

double CartLine::effectiveDiscount() const
{
    // With unitPrice 10 and quantity 2, a discount of 25 counts as 20 and one of -5 as 0.
    return std::min(std::max(discount, 0.0), unitPrice * quantity);
}

} // namespace tamrik
