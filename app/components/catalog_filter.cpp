#include "components/catalog_filter.h"

#include "core/arabic_digits.h"

#include <utility>
#include <vector>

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
    index();
    _soldOut = QList<bool>(_products.size(), false);
    _soldOutRevision.reset();
    _unfiltered.reset();
}

void CatalogFilter::index()
{
    _holding.clear();
    // While indexing, a table over every UTF-16 unit finds a character's list without hashing.
    std::vector<qint32> slotOf(0x10000, -1);
    std::vector<char16_t> units;
    std::vector<QList<qint32>> lists;
    for (qsizetype i = 0; i < _keys.size(); ++i) {
        for (const QChar ch : std::as_const(_keys.at(i))) {
            if (ch == kKeySeparator)
                continue;
            qint32 &slot = slotOf[ch.unicode()];
            if (slot < 0) {
                slot = qint32(lists.size());
                units.push_back(ch.unicode());
                lists.emplace_back();
            }
            QList<qint32> &list = lists[slot];
            if (list.isEmpty() || list.constLast() != i)
                list.append(qint32(i));
        }
    }
    _holding.reserve(qsizetype(lists.size()));
    for (std::size_t s = 0; s < lists.size(); ++s)
        _holding.insert(units[s], std::move(lists[s]));
}

void CatalogFilter::markSoldOut(const SoldOutTest &soldOut, quint64 revision)
{
    if (_soldOutRevision == revision)
        return;
    for (qsizetype i = 0; i < _products.size(); ++i)
        _soldOut[i] = soldOut && soldOut(_products.at(i));
    _soldOutRevision = revision;
    _unfiltered.reset();
}

QList<qsizetype> CatalogFilter::visible(const std::optional<QString> &categoryId, const QString &query) const
{
    QString q = foldArabic(query).trimmed();
    q.remove(kKeySeparator); // a query may never span two fields
    // An empty field is where every search starts and ends: its answer is kept, shared with the caller.
    if (q.isEmpty() && _unfiltered && _unfiltered->category == categoryId)
        return _unfiltered->shown;
    // Every key that holds the query holds each of its characters: the rarest one's list is enough to search.
    const QList<qint32> *candidates = nullptr;
    for (const QChar ch : std::as_const(q)) {
        const auto found = _holding.constFind(ch.unicode());
        if (found == _holding.cend())
            return {};
        if (!candidates || found->size() < candidates->size())
            candidates = &*found;
    }
    const bool compare = q.size() > 1;
    const qsizetype count = candidates ? candidates->size() : _products.size();
    QList<qsizetype> shown(count);
    qsizetype *inStock = shown.data();
    QList<qsizetype> out;
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype i = candidates ? candidates->at(n) : n;
        if (categoryId && _products.at(i).categoryId != categoryId)
            continue;
        if (compare && !_keys.at(i).contains(q))
            continue;
        if (_soldOut.at(i))
            out.append(i);
        else
            *inStock++ = i;
    }
    shown.resize(inStock - shown.constData());
    shown.append(out);
    if (q.isEmpty())
        _unfiltered = Unfiltered{categoryId, shown};
    return shown;
}

} // namespace tamrik
