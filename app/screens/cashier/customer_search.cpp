/*
 * Keeps folded names and phones at the same positions as their customers, so matching() folds only
 * the query.
 */
#include "screens/cashier/customer_search.h"

#include "core/arabic_digits.h"

namespace tamrik {

void CustomerSearch::setCustomers(QList<Customer> customers)
{
    _customers = std::move(customers);
    _keys.clear();
    _keys.reserve(_customers.size());
    // as_const avoids detaching the list: CustomerTab::followCustomers() relies on it still
    // sharing data with the controller's.
    for (const Customer &c : std::as_const(_customers))
        _keys.append({foldArabic(c.name), foldArabic(c.phone.value_or(QString()))});
}

QList<qsizetype> CustomerSearch::matching(const QString &query) const
{
    const QString q = foldArabic(query).trimmed();
    QList<qsizetype> out;
    // An empty query matches everyone; 64 is only a starting capacity.
    out.reserve(q.isEmpty() ? _customers.size() : 64);
    for (qsizetype i = 0; i < _customers.size(); ++i) {
        const Keys &k = _keys.at(i);
        if (q.isEmpty() || k.name.contains(q) || k.phone.contains(q))
            out.append(i);
    }
    return out;
}

} // namespace tamrik
