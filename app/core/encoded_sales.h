#pragma once
// The sales of one queue or failed-sales file together with the text a write of them gives, record by record.
// LocalStore keeps one per file, so that a change re-encodes only the sales it changed and a file that is
// still what the store last wrote is not parsed again.
#include "models/pending_sale.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

namespace tamrik {

class EncodedSales
{
public:
    // No sales: the text {"items":[]}.
    EncodedSales();
    // Sales as a reader decoded them from a file; each is encoded for the next write.
    static EncodedSales fromDecoded(const QList<PendingSale> &sales);

    const QList<PendingSale> &sales() const { return _sales; }
    // The whole file: {"items":[record,...]}, compact, each record PendingSale::toJson.
    const QByteArray &text() const { return _text; }

    // Held sales are what a reader would decode from their records, so a new or changed sale is read back
    // from its own record before it is held.
    void append(const PendingSale &sale);
    void removeIds(const QSet<QString> &ids);
    // The sales the list holds in their new order; one equal to a held sale of the same id keeps its record.
    void replaceWith(const QList<PendingSale> &changed);

private:
    QByteArrayView _record(qsizetype index) const;
    void _appendRecord(QByteArrayView record, const PendingSale &sale);
    void _close();

    QList<PendingSale> _sales;
    QByteArray _text;
    // Where each record starts in _text; a record ends before the next one's comma, the last before "]}".
    QList<qsizetype> _starts;
};

} // namespace tamrik
