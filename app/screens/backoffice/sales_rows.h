#pragma once
// Today's sales as the sales list shows them: the status filter, the search over invoice number and
// customer name (lower-cased once per load) and one table row per sale, built once per load and language.
#include "components/record_cell.h"
#include "models/sale.h"

#include <QList>
#include <QStringList>

namespace tamrik {

class AppLocalizations;

class SalesRows
{
public:
    void setSales(QList<Sale> sales, const AppLocalizations &texts);
    // Rows again in another language.
    void relabel(const AppLocalizations &texts);

    const QList<Sale> &sales() const { return _sales; }
    // Indices of the sales that pass, in loaded order. status "" keeps every status; any other value only
    // sales with exactly that status (so queued "pending_sync" sales only under "").
    QList<int> filter(const QString &status, const QString &query) const;
    QList<RecordRow> rowsOf(const QList<int> &indices) const;

    static QStringList columns(const AppLocalizations &texts);
    static RecordRow rowOf(const Sale &sale, const AppLocalizations &texts);

private:
    struct Keys {
        QString invoice;
        QString customer;
    };
    QList<Sale> _sales;
    QList<Keys> _keys;
    QList<RecordRow> _rows;
};

} // namespace tamrik
