/*
 * Holds the sale fields in order beside a hash of their raw values by key. Inputs store text as
 * typed; trimming waits until the required check and byLabel(), so both treat a value of spaces as
 * empty.
 */
#include "screens/cashier/checkout/checkout_sale_values.h"

#include <algorithm>

namespace tamrik {

CheckoutSaleValues::CheckoutSaleValues(QList<SaleField> fields, const QString &cashierName) : _fields(std::move(fields))
{
    // Fields with the same key share one entry, and the last one's starting value stays.
    for (const SaleField &f : _fields)
        _values.insert(f.key, fillsInUser(f) ? cashierName : QString());
}

bool CheckoutSaleValues::fillsInUser(const SaleField &field)
{
    return field.autoFill == QStringLiteral("user");
}

bool CheckoutSaleValues::hasTextField(const SaleField &field)
{
    return fillsInUser(field) || field.type != QStringLiteral("select");
}

std::optional<SaleField> CheckoutSaleValues::firstMissingRequired() const
{
    for (const SaleField &f : _fields) {
        if (f.required && _values.value(f.key).trimmed().isEmpty())
            return f;
    }
    return std::nullopt;
}

CustomFields CheckoutSaleValues::byLabel() const
{
    CustomFields out;
    for (const SaleField &f : _fields) {
        const QString v = _values.value(f.key).trimmed();
        if (v.isEmpty())
            continue;
        // A=1, B=2, A=3 comes out as A=3, B=2. An empty later value was skipped above, so it does
        // not erase the earlier one.
        const auto same =
            std::find_if(out.begin(), out.end(), [&](const auto &entry) { return entry.first == f.label; });
        if (same != out.end())
            same->second = v;
        else
            out.append({f.label, v});
    }
    return out;
}

} // namespace tamrik
