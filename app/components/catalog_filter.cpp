#include "components/catalog_filter.h"

#include "core/arabic_digits.h"

namespace tamrik {

void CatalogFilter::setProducts(QList<Product> products)
{
    _products = std::move(products);
    _keys.clear();
    _keys.reserve(_products.size());
    for (const Product &p : _products)
        _keys.append({foldArabic(p.name), foldArabic(p.sku), foldArabic(p.barcode.value_or(QString()))});
}

QList<Product> CatalogFilter::visible(const std::optional<QString> &categoryId, const QString &query,
                                      const std::function<bool(const Product &)> &soldOut) const
{
    const QString q = foldArabic(query).trimmed();
    QList<Product> inStock;
    QList<Product> out;
    for (qsizetype i = 0; i < _products.size(); ++i) {
        const Product &p = _products.at(i);
        if (categoryId && p.categoryId != categoryId)
            continue;
        const Keys &k = _keys.at(i);
        if (!q.isEmpty() && !k.name.contains(q) && !k.sku.contains(q) && !k.barcode.contains(q))
            continue;
        (soldOut && soldOut(p) ? out : inStock).append(p);
    }
    inStock.append(out);
    return inStock;
}

} // namespace tamrik
