#pragma once
// The customer tab's search: a customer matches when the folded query is empty or stands in the folded
// name or phone. The folded keys are made once per customer list, not on every keystroke.
#include "models/customer.h"

#include <QList>
#include <QString>

namespace tamrik {

class CustomerSearch
{
public:
    void setCustomers(QList<Customer> customers);
    const QList<Customer> &customers() const { return _customers; }

    // Positions in customers() of the matching customers, in list order.
    QList<qsizetype> matching(const QString &query) const;

private:
    struct Keys {
        QString name, phone;
    };
    QList<Customer> _customers;
    QList<Keys> _keys;
};

} // namespace tamrik
