#include "components/catalog_filter.h"

#include "core/arabic_digits.h"

#include <utility>
#include <vector>

namespace tamrik {

namespace {

constexpr char16_t kKeySeparator = u'\0';
constexpr qint32 kPairedCharacters = 256;

// A pair never takes the place of a lone character, whose upper half is zero: no pair starts with the separator.
quint32 pairOf(char16_t first, char16_t second)
{
    return quint32(first) << 16 | second;
}

} // namespace

void CatalogFilter::setProducts(const QList<Product> &products)
{
    // Comparing the shared data is what makes a repeated call free: a list that was not detached from
    // the caller's still points at the same products.
    if (_products.constData() == products.constData() && _products.size() == products.size())
        return;
    _products = products;
    _index = std::async(std::launch::async, [products] { return indexOf(products); }).share();
    _soldOut = QList<bool>(_products.size(), false);
    _soldOutRevision.reset();
    _unfiltered.reset();
}

CatalogFilter::SearchIndex CatalogFilter::indexOf(const QList<Product> &products)
{
    SearchIndex out;
    out.keys.reserve(products.size());
    for (const Product &p : products) {
        QString key = foldArabic(p.name);
        key += kKeySeparator;
        key += foldArabic(p.sku);
        key += kKeySeparator;
        key += foldArabic(p.barcode.value_or(QString()));
        out.keys.append(std::move(key));
    }
    // One pass over the keys, with tables instead of hashing: each character's number, its list, and the list
    // of each pair of neighbours. Pairs are kept while the catalog is written in few enough characters that
    // the table of every pair stays small (Arabic, Latin and digits are about a hundred).
    std::vector<qint32> characterOf(0x10000, -1);
    std::vector<char16_t> characters;
    std::vector<QList<qint32>> characterLists;
    std::vector<qint32> pairOfCharacters(std::size_t(kPairedCharacters) * kPairedCharacters, -1);
    std::vector<quint32> pairs;
    std::vector<QList<qint32>> pairLists;
    const auto add = [](QList<qint32> &list, qint32 position) {
        if (list.isEmpty() || list.constLast() != position)
            list.append(position);
    };
    for (qsizetype i = 0; i < out.keys.size(); ++i) {
        qint32 previous = -1;
        for (const QChar ch : std::as_const(out.keys.at(i))) {
            if (ch.unicode() == kKeySeparator) {
                previous = -1;
                continue;
            }
            qint32 &character = characterOf[ch.unicode()];
            if (character < 0) {
                character = qint32(characters.size());
                characters.push_back(ch.unicode());
                characterLists.emplace_back();
            }
            add(characterLists[character], qint32(i));
            if (previous >= 0 && characters.size() <= std::size_t(kPairedCharacters)) {
                qint32 &pair = pairOfCharacters[std::size_t(previous) * kPairedCharacters + character];
                if (pair < 0) {
                    pair = qint32(pairs.size());
                    pairs.push_back(pairOf(characters[previous], ch.unicode()));
                    pairLists.emplace_back();
                }
                add(pairLists[pair], qint32(i));
            }
            previous = character;
        }
    }
    out.pairsHeld = characters.size() <= std::size_t(kPairedCharacters);
    out.holding.reserve(qsizetype(characters.size() + (out.pairsHeld ? pairs.size() : 0)));
    for (std::size_t c = 0; c < characters.size(); ++c)
        out.holding.insert(characters[c], std::move(characterLists[c]));
    for (std::size_t p = 0; out.pairsHeld && p < pairs.size(); ++p)
        out.holding.insert(pairs[p], std::move(pairLists[p]));
    return out;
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
    q.remove(QChar(kKeySeparator)); // a query may never span two fields
    // An empty field is where every search starts and ends: its answer is kept, shared with the caller.
    if (q.isEmpty() && _unfiltered && _unfiltered->category == categoryId)
        return _unfiltered->shown;
    // No index is needed for the answer of an empty query, drawn first for a new catalog.
    static const SearchIndex kNoIndex;
    const SearchIndex &index = q.isEmpty() || !_index.valid() ? kNoIndex : _index.get();
    // Every key that holds the query holds each of its characters and of its pairs of neighbours: the rarest
    // one's list is enough to search, and is the answer itself for one character or one pair.
    const bool byPairs = index.pairsHeld && q.size() > 1;
    const QList<qint32> *candidates = nullptr;
    for (qsizetype c = byPairs ? 1 : 0; c < q.size(); ++c) {
        const quint32 what = byPairs ? pairOf(q.at(c - 1).unicode(), q.at(c).unicode()) : q.at(c).unicode();
        const auto found = index.holding.constFind(what);
        if (found == index.holding.cend())
            return {};
        if (!candidates || found->size() < candidates->size())
            candidates = &*found;
    }
    const bool compare = q.size() > (byPairs ? 2 : 1);
    const qsizetype count = candidates ? candidates->size() : _products.size();
    QList<qsizetype> shown(count);
    qsizetype *inStock = shown.data();
    QList<qsizetype> out;
    for (qsizetype n = 0; n < count; ++n) {
        const qsizetype i = candidates ? candidates->at(n) : n;
        if (categoryId && _products.at(i).categoryId != categoryId)
            continue;
        if (compare && !index.keys.at(i).contains(q))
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
