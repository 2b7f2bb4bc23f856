/*
 * Keeps a list of sales, the JSON text holding them and the offset of each record in step, so that
 * a change edits the text instead of encoding the whole list again. Entry i of the sales and entry
 * i of the offsets belong together, and the text is closed again before a public method returns.
 * Additions pass through _appendRecord, removals shift bytes in place, and a replacement is built
 * in a second object.
 */
#include "core/encoded_sales.h"

#include <QHash>
#include <QJsonDocument>

#include <cstring>

namespace tamrik {

namespace {

constexpr QByteArrayView kOpening = "{\"items\":[";
constexpr QByteArrayView kClosing = "]}";

QByteArray recordOf(const PendingSale &sale)
{
    return QJsonDocument(sale.toJson()).toJson(QJsonDocument::Compact);
}

} // namespace

EncodedSales::EncodedSales() : _text(kOpening.toByteArray() + kClosing.toByteArray()) {}

EncodedSales EncodedSales::fromDecoded(const QList<PendingSale> &sales)
{
    EncodedSales out;
    out._sales.reserve(sales.size());
    out._starts.reserve(sales.size());
    for (const PendingSale &sale : sales)
        out._appendRecord(recordOf(sale), sale);
    return out;
}

QByteArrayView EncodedSales::_record(qsizetype index) const
{
    const qsizetype start = _starts.at(index);
    // With two records of 2 bytes the starts are 10 and 13 and the text has 17 bytes: the first
    // ends at 13 - 1 = 12, the second at 17 - 2 = 15.
    const qsizetype end = index + 1 < _starts.size() ? _starts.at(index + 1) - 1 : _text.size() - kClosing.size();
    return QByteArrayView(_text).sliced(start, end - start);
}

void EncodedSales::_appendRecord(QByteArrayView record, const PendingSale &sale)
{
    // The closing comes off first and goes back on last. The record must lie in another buffer,
    // since these appends may reallocate _text.
    _text.chop(kClosing.size());
    if (!_starts.isEmpty())
        _text.append(',');
    _starts.append(_text.size());
    _text.append(record);
    _text.append(kClosing);
    _sales.append(sale);
}

void EncodedSales::append(const PendingSale &sale)
{
    const QByteArray record = recordOf(sale);
    _appendRecord(record, PendingSale::fromJson(QJsonDocument::fromJson(record).object()));
}

void EncodedSales::removeIds(const QSet<QString> &ids)
{
    // Compacted in place: the kept records move up over the removed ones, so a sync that takes a batch off
    // a long queue allocates nothing.
    char *text = _text.data();
    qsizetype write = kOpening.size();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < _sales.size(); ++i) {
        if (ids.contains(_sales.at(i).id))
            continue;
        // Must be read before _starts[kept] is written: for the first record kept in place both
        // are the same entry. _text also keeps its old size until the loop ends, because the last
        // record's end is computed from it.
        const QByteArrayView record = _record(i);
        if (kept > 0)
            text[write++] = ',';
        // Source and target may overlap, hence memmove. The write position never passes the
        // record's own start, so no unread record is overwritten.
        std::memmove(text + write, record.data(), size_t(record.size()));
        _starts[kept] = write;
        write += record.size();
        if (kept != i)
            _sales[kept] = std::move(_sales[i]);
        ++kept;
    }
    std::memcpy(text + write, kClosing.data(), size_t(kClosing.size()));
    _text.truncate(write + kClosing.size());
    _sales.resize(kept);
    _starts.resize(kept);
}

void EncodedSales::replaceWith(const QList<PendingSale> &changed)
{
    // Changes usually keep every sale in its place; other orders look the id up.
    QHash<QString, qsizetype> byId;
    const auto heldIndex = [&](qsizetype i, const QString &id) -> qsizetype {
        if (i < _sales.size() && _sales.at(i).id == id)
            return i;
        // The index is built at the first sale found out of place; if held sales share an id, the
        // last one wins.
        if (byId.isEmpty())
            for (qsizetype j = 0; j < _sales.size(); ++j)
                byId.insert(_sales.at(j).id, j);
        return byId.value(id, -1);
    };
    EncodedSales next;
    next._text.reserve(_text.size());
    for (qsizetype i = 0; i < changed.size(); ++i) {
        const PendingSale &sale = changed.at(i);
        const qsizetype held = heldIndex(i, sale.id);
        // The id alone is not enough: a sale with any changed field is encoded anew. Copying from
        // _record is sound because next has its own buffer and this object stays untouched until
        // the final move.
        if (held >= 0 && _sales.at(held) == sale)
            next._appendRecord(_record(held), _sales.at(held));
        else
            next.append(sale);
    }
    *this = std::move(next);
}

} // namespace tamrik
