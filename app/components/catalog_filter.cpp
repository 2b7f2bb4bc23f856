#include "components/catalog_filter.h"

#include "core/arabic_digits.h"

#include <utility>

namespace tamrik {

namespace {

constexpr QChar kKeySeparator{u'\0'};

} // namespace

void CatalogFilter::setProducts(const QList<Product> &products)
{
    // Comparing the shared data is what makes a repeated call free: a list that was not detached from
    // the caller's still points at the same products.
    if (_products.constData() == products.constData() && _products.size() == products.size())
        return;
    _products = products;
    _keys.clear();
    _keys.reserve(_products.size());
    for (const Product &p : std::as_const(_products)) {
        QString key = foldArabic(p.name);
        key += kKeySeparator;
        key += foldArabic(p.sku);
        key += kKeySeparator;
        key += foldArabic(p.barcode.value_or(QString()));
        _keys.append(std::move(key));
    }
    _soldOut = QList<bool>(_products.size(), false);
    _soldOutRevision.reset();
}

void CatalogFilter::markSoldOut(const SoldOutTest &soldOut, quint64 revision)
{
    if (_soldOutRevision == revision)
        return;
    for (qsizetype i = 0; i < _products.size(); ++i)
        _soldOut[i] = soldOut && soldOut(_products.at(i));
    _soldOutRevision = revision;
}

QList<qsizetype> CatalogFilter::visible(const std::optional<QString> &categoryId, const QString &query) const
{
    QString q = foldArabic(query).trimmed();
    q.remove(kKeySeparator); // a query may never span two fields
    QList<qsizetype> inStock;
    inStock.reserve(_products.size());
    QList<qsizetype> out;
    for (qsizetype i = 0; i < _products.size(); ++i) {
        if (categoryId && _products.at(i).categoryId != categoryId)
            continue;
        if (!q.isEmpty() && !_keys.at(i).contains(q))
            continue;
        (_soldOut.at(i) ? out : inStock).append(i);
    }
    inStock.append(out);
    return inStock;
}

} // namespace tamrik
