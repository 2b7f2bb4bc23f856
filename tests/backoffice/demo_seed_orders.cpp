// The demo's e-invoices and kitchen orders: what the e-invoicing page and the kitchen display show.
#include "test_back_office.h"

namespace tamrik {
namespace {

// Builds e-invoices with their submissions, and kitchen orders for both branches. The invoices
// have fixed dates, while the orders are dated back from now() so that their ages stay the same
// whenever the seed runs. Branch ids and names repeat those of the warehouses in seedDemo and must
// be kept equal to them.
QJsonObject branch(const QString &id, const QString &name)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
}

// Takes the name as a JSON value so that a caller can pass null for a line without a product.
QJsonObject item(double quantity, const QJsonValue &productName, const QString &notes = {})
{
    QJsonObject line{{QStringLiteral("quantity"), quantity}};
    // A named line carries a product object; a null one has its text directly under "name" and no
    // product key, so readers must look in both places.
    if (!productName.isNull())
        line.insert(QStringLiteral("product"), QJsonObject{{QStringLiteral("name"), productName}});
    else
        line.insert(QStringLiteral("name"), QStringLiteral("طلب خاص"));
    // Lines without notes get no key at all, instead of an empty string.
    if (!notes.isEmpty())
        line.insert(QStringLiteral("notes"), notes);
    return line;
}

} // namespace

// Each invoice is paired with a submission that shares its number, time and status.
void TestBackOffice::seedEInvoices()
{
    static const char *const kStatuses[] = {"cleared", "reported", "pending", "failed"};
    QJsonArray invoices;
    QJsonArray submissions;
    // The bound must match the four statuses. It also keeps the hour to one digit, since the text
    // already supplies the leading zero: i + 6 ends at 9.
    for (int i = 0; i < 4; ++i) {
        // The number is padded to two digits, so the first is INV-2001 and the last INV-2004.
        const QString number = QStringLiteral("INV-20%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        // The day and hour both rise with i: 2026-01-11 at 06:15 first, 2026-01-14 at 09:15 last.
        const QString at = QStringLiteral("2026-01-1%1T0%2:15:00.000Z").arg(i + 1).arg(i + 6);
        const QString status = QLatin1StringView(kStatuses[i]);
        // Totals run 115.5, 230.5, 345.5 and 460.5, so each row can be told apart.
        invoices.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("einv-%1").arg(i + 1)},
                                    {QStringLiteral("invoiceNumber"), number},
                                    {QStringLiteral("createdAt"), at},
                                    {QStringLiteral("totalAmount"), 115.0 * (i + 1) + 0.5},
                                    {QStringLiteral("zatcaIcv"), i + 1},
                                    {QStringLiteral("zatcaStatus"), status}});
        submissions.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("sub-%1").arg(i + 1)},
                                       {QStringLiteral("invoiceNumber"), number},
                                       {QStringLiteral("type"), QStringLiteral("simplified")},
                                       {QStringLiteral("createdAt"), at},
                                       {QStringLiteral("status"), status}});
    }
    // A compliance check without an invoice of its own.
    submissions.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("sub-5")},
                                   {QStringLiteral("type"), QStringLiteral("compliance")},
                                   {QStringLiteral("createdAt"), QStringLiteral("2026-01-10T09:00:00.000Z")},
                                   {QStringLiteral("status"), QStringLiteral("rejected")}});
    _collections.insert(kEInvoices, invoices);
    _collections.insert(kEInvoiceSubmissions, submissions);
}

void TestBackOffice::seedKitchenOrders()
{
    const QJsonObject main = branch(QStringLiteral("wh-main"), QStringLiteral("الفرع الرئيسي"));
    const QJsonObject north = branch(QStringLiteral("wh-north"), QStringLiteral("North branch"));
    // Captures this for now(). An order without a table gets an empty string, not a missing key.
    const auto order = [this](const QString &number, const QString &status, const QString &type, const QString &table,
                              int minutesAgo, const QJsonObject &warehouse, const QJsonArray &items) {
        return QJsonObject{{QStringLiteral("id"), QStringLiteral("kds-") + number},
                           {QStringLiteral("invoiceNumber"), QStringLiteral("INV-") + number},
                           {QStringLiteral("kitchenStatus"), status},
                           {QStringLiteral("orderType"), type},
                           {QStringLiteral("tableNumber"), table},
                           {QStringLiteral("createdAt"), now().addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs)},
                           {QStringLiteral("warehouse"), warehouse},
                           {QStringLiteral("items"), items}};
    };
    // The orders are 2, 7, 14 and 13 minutes old, so their place in the array is not their order
    // by age. The last one has the line without a product.
    _collections.insert(kKdsOrders,
                        QJsonArray{order(QStringLiteral("1001"), QStringLiteral("pending"), QStringLiteral("dine_in"),
                                         QStringLiteral("4"), 2, main,
                                         {item(2, QStringLiteral("قهوة عربية"), QStringLiteral("بدون سكر")),
                                          item(1, QStringLiteral("Croissant"))}),
                                   order(QStringLiteral("1002"), QStringLiteral("preparing"),
                                         QStringLiteral("takeaway"), QString(), 7, north,
                                         {item(1, QStringLiteral("شاورما دجاج")),
                                          item(2, QStringLiteral("Falafel wrap"), QStringLiteral("extra tahini"))}),
                                   order(QStringLiteral("1003"), QStringLiteral("ready"), QStringLiteral("delivery"),
                                         QString(), 14, main, {item(1, QStringLiteral("كنافة"))}),
                                   order(QStringLiteral("1004"), QStringLiteral("pending"), QStringLiteral("dine_in"),
                                         QStringLiteral("9"), 13, north, {item(3, QJsonValue::Null)})});
}

} // namespace tamrik
