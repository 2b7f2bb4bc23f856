#pragma once
// The custom fields of a sale as the cashier filled them in: (label, value) pairs in entry order, so
// receipts show them in that order. Carried from the checkout page through the payload to the receipt.
#include <QList>
#include <QString>

#include <utility>

namespace tamrik {

using CustomFields = QList<std::pair<QString, QString>>;

} // namespace tamrik
