#pragma once
// The catalog as the selling screen's grid shows it: filtered by category and by a query folded with
// foldArabic against each product's name, SKU and barcode; in-stock products first, catalog order kept.
// The folded keys are computed once per catalog, not on every keystroke.
#include "models/product.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tamrik {

class CatalogFilter
{
public:
    void setProducts(QList<Product> products);
    const QList<Product> &products() const { return _products; }

    QList<Product> visible(const std::optional<QString> &categoryId, const QString &query,
                           const std::function<bool(const Product &)> &soldOut) const;

private:
    struct Keys {
        QString name, sku, barcode;
    };
    QList<Product> _products;
    QList<Keys> _keys;
};

} // namespace tamrik
