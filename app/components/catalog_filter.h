#pragma once
// The catalog as the selling screen's grid shows it: filtered by category and by a query folded with
// foldArabic against each product's name, SKU and barcode; in-stock products first, catalog order kept.
// What a keystroke needs is worked out ahead: the folded keys and, for each character and each pair of
// neighbouring characters, the products whose key holds it, once per catalog; the sold-out marks once per
// stock change. A query is only compared with the keys holding its rarest pair, and a query of one or
// two characters with none. A filter answers positions in the catalog, so it copies no product.
// The keys and their index are made on a thread of their own, so the grid of a new catalog is drawn while
// they are; only the first query that comes before they are done waits for them.
#include "models/product.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <future>
#include <optional>

namespace tamrik {

class CatalogFilter
{
public:
    using SoldOutTest = std::function<bool(const Product &)>;

    // Shares the list with the caller; the keys are folded again only for a different list. The sold-out
    // marks are dropped with the old list.
    void setProducts(const QList<Product> &products);
    const QList<Product> &products() const { return _products; }
    // Asks soldOut of every product again unless revision is the one the marks were made for.
    void markSoldOut(const SoldOutTest &soldOut, quint64 revision);

    // Positions in products(), in the order the grid shows them.
    QList<qsizetype> visible(const std::optional<QString> &categoryId, const QString &query) const;

private:
    struct SearchIndex {
        // Name, SKU and barcode of each product, folded and joined by a character no query holds, so one
        // search covers the three.
        QList<QString> keys;
        // For each character of the keys, and each pair of neighbouring characters when pairsHeld, the
        // positions whose key holds it, ascending.
        QHash<quint32, QList<qint32>> holding;
        bool pairsHeld = false;
    };
    static SearchIndex indexOf(const QList<Product> &products);

    QList<Product> _products;
    // Made from its own copy of the list (the same shared products, only read).
    std::shared_future<SearchIndex> _index;
    QList<bool> _soldOut;
    std::optional<quint64> _soldOutRevision;
    struct Unfiltered {
        std::optional<QString> category;
        QList<qsizetype> shown;
    };
    // The last answer to an empty query, until the catalog or the marks change.
    mutable std::optional<Unfiltered> _unfiltered;
};

} // namespace tamrik
