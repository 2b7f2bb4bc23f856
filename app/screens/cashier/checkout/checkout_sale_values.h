#pragma once
// The values of the seller's custom sale fields on one checkout page: prepared from the cashier's name,
// edited by the inputs, checked for required ones and sent keyed by label. No widgets.
#include "models/sale_field.h"

#include "models/custom_fields.h"
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tamrik {

class CheckoutSaleValues
{
public:
    CheckoutSaleValues() = default;
    // Each field starts with the cashier's name when it fills in the user, else empty.
    CheckoutSaleValues(QList<SaleField> fields, const QString &cashierName);

    static bool fillsInUser(const SaleField &field);
    // A "select" that does not fill in the user is a drop-down and has no text field.
    static bool hasTextField(const SaleField &field);

    const QList<SaleField> &fields() const { return _fields; }
    QString value(const QString &key) const { return _values.value(key); }
    void set(const QString &key, const QString &value) { _values.insert(key, value); }

    // The first required field, in list order, whose trimmed value is empty.
    std::optional<SaleField> firstMissingRequired() const;
    // Label and trimmed value of every non-empty value, in field order; a later field with the same label
    // gives its value to the earlier one's place.
    CustomFields byLabel() const;

private:
    QList<SaleField> _fields;
    QHash<QString, QString> _values;
};

} // namespace tamrik
