/*
 * Turns the raw status and payment method strings of a sale into display text, and a status also
 * into a colour. Both lookups scan a fixed table for an exact key and let the localisation object
 * choose between the entry's two texts. A key with no entry falls through to the raw string, so an
 * unlisted value still shows something.
 */
#include "screens/backoffice/sale_labels.h"

#include "l10n/app_localizations.h"

namespace tamrik {

namespace {

struct Entry {
    const char16_t *key;
    QRgb color;
    const char16_t *english;
    const char16_t *arabic;
};

// fromRgba keeps the alpha byte, so a new colour needs the leading FF to be opaque.
constexpr Entry kStatuses[] = {
    {u"paid", 0xFF16A34A, u"Paid", u"مدفوعة"},
    {u"confirmed", 0xFF2563EB, u"Confirmed", u"مؤكدة"},
    {u"partially_paid", 0xFFD97706, u"Partially paid", u"مدفوعة جزئياً"},
    {u"draft", 0xFF6B7280, u"Draft", u"مسودة"},
    {u"cancelled", 0xFFF44336, u"Cancelled", u"ملغاة"},
    {u"refunded", 0xFF7C3AED, u"Returned", u"مرتجعة"},
};

// payLabel never reads the colour, hence the zeros.
constexpr Entry kMethods[] = {
    {u"cash", 0, u"Cash", u"نقدي"},
    {u"card", 0, u"Card", u"بطاقة"},
    {u"bank_transfer", 0, u"Bank transfer", u"تحويل بنكي"},
    {u"credit", 0, u"Credit", u"آجل"},
    {u"mixed", 0, u"Cash & card", u"نقدي وبطاقة"},
};

constexpr QRgb kGrey = 0xFF6B7280;

// The comparison respects case, so "Paid" misses the "paid" entry. The result points into a static
// table and needs no freeing.
template <size_t N> const Entry *find(const Entry (&table)[N], const std::optional<QString> &key)
{
    if (!key)
        return nullptr;
    for (const Entry &entry : table) {
        if (*key == QStringView(entry.key))
            return &entry;
    }
    return nullptr;
}

QString label(const Entry &entry, const AppLocalizations &texts)
{
    return texts.text(QString::fromUtf16(entry.english), QString::fromUtf16(entry.arabic));
}

} // namespace

SaleStatusLook statusOf(const std::optional<QString> &status, const AppLocalizations &texts)
{
    if (const Entry *entry = find(kStatuses, status))
        return {QColor::fromRgba(entry->color), label(*entry, texts)};
    return {QColor::fromRgba(kGrey), status.value_or(QStringLiteral("—"))};
}

QString payLabel(const std::optional<QString> &method, const AppLocalizations &texts)
{
    if (const Entry *entry = find(kMethods, method))
        return label(*entry, texts);
    return method.value_or(QStringLiteral("—"));
}

} // namespace tamrik
