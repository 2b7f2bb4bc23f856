/*
 * Keeps three parallel lists for the loaded sales: the records, their search keys and their
 * finished table rows. Loading fills all three, a language change remakes only the rows, and
 * filtering yields positions that rowsOf turns into rows. One index therefore means the same sale
 * in each list.
 */
#include "screens/backoffice/sales_rows.h"

#include "core/money.h"
#include "core/search_text.h"
#include "l10n/app_localizations.h"
#include "screens/backoffice/sale_labels.h"

namespace tamrik {

namespace {
const QColor kBrand(0xF97316);
} // namespace

// The keys don't depend on the language, so they are made only here, while relabel makes the rows.
// A missing customer name still gets a key, from an empty string, which keeps both lists the same
// length.
void SalesRows::setSales(QList<Sale> sales, const AppLocalizations &texts)
{
    _sales = std::move(sales);
    _keys.clear();
    _keys.reserve(_sales.size());
    for (const Sale &sale : std::as_const(_sales))
        _keys.append({searchKey(sale.invoiceNumber), searchKey(sale.customerName.value_or(QString()))});
    relabel(texts);
}

void SalesRows::relabel(const AppLocalizations &texts)
{
    _rows.clear();
    _rows.reserve(_sales.size());
    for (const Sale &sale : std::as_const(_sales))
        _rows.append(rowOf(sale, texts));
}

// The query need match only one key: with status "paid", a paid sale whose customer matches stays
// even if its invoice number doesn't. The query goes to matchesQuery as given, so the caller
// prepares it.
QList<int> SalesRows::filter(const QString &status, const QString &query) const
{
    QList<int> shown;
    for (int i = 0; i < _sales.size(); ++i) {
        if (!status.isEmpty() && _sales.at(i).status != status)
            continue;
        const Keys &keys = _keys.at(i);
        if (!matchesQuery(keys.invoice, query) && !matchesQuery(keys.customer, query))
            continue;
        shown.append(i);
    }
    return shown;
}

// The indices must come from a filter on the current load, as at() requires each to be in range.
QList<RecordRow> SalesRows::rowsOf(const QList<int> &indices) const
{
    QList<RecordRow> rows;
    rows.reserve(indices.size());
    for (int i : indices)
        rows.append(_rows.at(i));
    return rows;
}

QStringList SalesRows::columns(const AppLocalizations &texts)
{
    return {texts.text(QStringLiteral("Invoice number"), QStringLiteral("رقم الفاتورة")),
            texts.text(QStringLiteral("Customer"), QStringLiteral("العميل")),
            texts.text(QStringLiteral("Branch"), QStringLiteral("الفرع")),
            texts.text(QStringLiteral("Status"), QStringLiteral("الحالة")),
            texts.text(QStringLiteral("Payment method"), QStringLiteral("طريقة الدفع")),
            texts.text(QStringLiteral("Total"), QStringLiteral("الإجمالي")),
            texts.text(QStringLiteral("Date"), QStringLiteral("التاريخ"))};
}

// The cells follow the order of columns(), so a column added to one needs its place in the other.
RecordRow SalesRows::rowOf(const Sale &sale, const AppLocalizations &texts)
{
    const SaleStatusLook status = statusOf(sale.status, texts);
    return {RecordCell::bold(sale.invoiceNumber),
            RecordCell::plain(
                sale.customerName.value_or(texts.text(QStringLiteral("Cash customer"), QStringLiteral("عميل نقدي")))),
            RecordCell::plain(sale.warehouseName.value_or(QStringLiteral("—"))),
            statusPill(status.label, status.color),
            RecordCell::plain(payLabel(sale.paymentMethod, texts)),
            RecordCell::plain(moneyText(sale.totalAmount, texts.isEnglish()), kBrand, QFont::Bold),
            RecordCell::plain(sale.createdAt.toString(QStringLiteral("yyyy-MM-dd  HH:mm")))};
}

} // namespace tamrik
