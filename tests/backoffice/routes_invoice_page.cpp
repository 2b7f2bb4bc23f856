// The service's public invoice page outside /api/v1, which the sale details open when a PDF could not
// be offered: a plain HTML page of the sale, for the demo.
#include "route_helpers.h"

using namespace tamrik;
using namespace tamrik::routes;

namespace {

// Renders a stored sale as a small right-to-left HTML page. The route looks the sale up by id and
// passes it to invoicePage, which builds one table row per item and sets the rows into the page
// frame. Values taken from the sale go through cell, which escapes them so that a name such as
// "A<B" shows as text.
QString cell(const QJsonValue &value)
{
    return text(value).toHtmlEscaped();
}

QByteArray invoicePage(const QJsonObject &sale)
{
    QString rows;
    for (const QJsonValue &v : sale.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = v.toObject();
        // A line without a product object gives an undefined name here, and the row then uses the
        // line's own "name".
        const QJsonValue name = item.value(QStringLiteral("product")).toObject().value(QStringLiteral("name"));
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(cell(name.isUndefined() ? item.value(QStringLiteral("name")) : name),
                         cell(item.value(QStringLiteral("quantity"))), cell(item.value(QStringLiteral("totalPrice"))));
    }
    const QString number = cell(sale.value(QStringLiteral("invoiceNumber")));
    // The three values are filled in by one arg() call, so a "%2" inside an invoice number is not
    // taken for a placeholder. The rows are already markup and must not be escaped again.
    const QString html = QStringLiteral("<!doctype html><html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
                                        "<title>فاتورة %1</title></head><body><h1>فاتورة %1</h1>"
                                        "<table><tr><th>الصنف</th><th>الكمية</th><th>الإجمالي</th></tr>%2</table>"
                                        "<p>الإجمالي: %3 ر.س</p></body></html>")
                             .arg(number, rows, cell(sale.value(QStringLiteral("totalAmount"))));
    return html.toUtf8();
}

} // namespace

TAMRIK_BACKOFFICE_ROUTES(invoice_page)
{
    router.addOutsideBase("GET", QStringLiteral("/invoice/:id"), [](BackOfficeRequest &req) {
        const auto sale = req.office.record(TestBackOffice::kSales, req.param(QStringLiteral("id")));
        if (!sale)
            return BackOfficeReply::raw(404, QByteArrayLiteral("<!doctype html><p>Not found</p>"), "text/html");
        return BackOfficeReply::raw(200, invoicePage(*sale), "text/html; charset=utf-8");
    });
}
