// E-invoicing state: the connection status and the recent submissions and invoices.
#include "route_helpers.h"

using namespace tamrik;
using namespace tamrik::routes;

namespace {
// Answers the status document as stored, and serves submissions and invoices through one shared
// helper. That helper walks the chosen collection from its end, so the last stored record comes
// first, and stops at the limit or at the start of the collection.
BackOfficeReply limited(BackOfficeRequest &req, const QString &collection)
{
    bool ok = false;
    // A missing or non-numeric limit leaves ok false, and 0 or a negative number fails the second
    // test, so these cases fall back to kDefaultPageLimit.
    int limit = req.query(QStringLiteral("limit")).value_or(QString()).toInt(&ok);
    if (!ok || limit < 1)
        limit = TestBackOffice::kDefaultPageLimit;
    const QJsonArray all = req.office.collection(collection);
    QJsonArray list;
    for (qsizetype i = all.size() - 1; i >= 0 && list.size() < limit; --i)
        list.append(publicView(all.at(i).toObject()));
    return BackOfficeReply::data(list);
}
} // namespace

TAMRIK_BACKOFFICE_ROUTES(einvoicing)
{
    router.get(QStringLiteral("/einvoicing/status"), [](BackOfficeRequest &req) {
        const auto doc = req.office.document(TestBackOffice::kEInvoiceStatusDoc);
        return doc ? BackOfficeReply::data(*doc) : notFound(QStringLiteral("E-invoicing"));
    });
    router.get(QStringLiteral("/einvoicing/submissions"),
               [](BackOfficeRequest &req) { return limited(req, TestBackOffice::kEInvoiceSubmissions); });
    router.get(QStringLiteral("/einvoicing/invoices"),
               [](BackOfficeRequest &req) { return limited(req, TestBackOffice::kEInvoices); });
}
