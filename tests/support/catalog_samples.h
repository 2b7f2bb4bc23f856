#pragma once
// Catalog records for the cache's round trips: one product with every field set, one with its optional
// fields null.
#include "models/company.h"
#include "models/product.h"

namespace tamrik::test {

inline ModifierGroup sizes()
{
    ModifierGroup g;
    g.id = "g1";
    g.name = "الحجم / Size";
    g.selectionType = "multiple";
    g.required = true;
    g.options = {{"o1", "كبير", 2.75}, {"o2", "Small \"S\"", -0.5}};
    return g;
}

// Every written field set, in both scripts, with fractions, escapes and the non-default flags.
inline Product fullProduct()
{
    Product p;
    p.id = "p-1";
    p.sku = "SKU\\1\t";
    p.barcode = "6281234567890";
    p.name = "قهوة عربية – Arabic coffee 😀\n";
    p.categoryId = "c1";
    p.unit = "كوب";
    p.sellingPrice = 12.345;
    p.taxRate = 0.15;
    p.hasImage = true;
    p.isActive = false;
    p.trackInventory = false;
    p.updatedAt = "2026-03-01T09:15:00.250Z";
    p.hasModifiers = true;
    p.modifierGroups = {sizes()};
    return p;
}

inline Product sparseProduct()
{
    Product p;
    p.id = "p-2";
    p.name = "Tea";
    p.unit = "Piece";
    p.sellingPrice = -3;
    return p;
}

inline Company company()
{
    Company c;
    c.name = "تمريك";
    c.taxNumber = "300000000000003";
    c.address = "الرياض";
    c.stampPosition = QJsonObject{{"a4", QJsonObject{{"x", 0.5}, {"y", 0.25}, {"scale", 1}}}};
    c.defaultTaxRate = 5;
    c.taxInclusivePricing = true;
    c.businessType = "restaurant";
    return c;
}

} // namespace tamrik::test
