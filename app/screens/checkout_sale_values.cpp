/*
 * Keeps the values of a sale's extra fields by key, starting the "user" fields with the cashier's
 * name and the others empty. It then finds a missing required value or gives the filled ones by
 * label.
 */
#include "screens/checkout_sale_values.h"

namespace tamrik {

CheckoutSaleValues::CheckoutSaleValues(QList<SaleField> fields, const QString &cashierName) : _fields(std::move(fields))
{
    for (const SaleField &f : _fields)
        _values.insert(f.key, fillsInUser(f) ? cashierName : QString());
}

bool CheckoutSaleValues::fillsInUser(const SaleField &field)
{
    return field.autoFill == QStringLiteral("user");
}

bool CheckoutSaleValues::hasTextField(const SaleField &field)
{
    // A "user" field gets a text field even when its type is "select".
    return fillsInUser(field) || field.type != QStringLiteral("select");
}

std::optional<SaleField> CheckoutSaleValues::firstMissingRequired() const
{
    for (const SaleField &f : _fields) {
        // A value of spaces alone counts as missing.
        if (f.required && _values.value(f.key).trimmed().isEmpty())
            return f;
    }
    return std::nullopt;
}

QMap<QString, QString> CheckoutSaleValues::byLabel() const
{
    QMap<QString, QString> out;
    for (const SaleField &f : _fields) {
        const QString v = _values.value(f.key).trimmed();
        // If two filled fields share a label, the later one replaces the earlier.
        if (!v.isEmpty())
            out.insert(f.label, v);
    }
    return out;
}

} // namespace tamrik
