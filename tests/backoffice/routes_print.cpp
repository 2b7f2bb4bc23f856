// A4 invoice templates (their version and the pair) and the update feed outside /api/v1.
#include "route_helpers.h"

using namespace tamrik;
using namespace tamrik::routes;

// Reads two stored documents, the print templates and the update feed, and answers notFound when
// the one asked for is not set. The version route picks one field out of the same document that
// the full route returns, so the two agree.
TAMRIK_BACKOFFICE_ROUTES(print)
{
    router.get(QStringLiteral("/print/templates/version"), [](BackOfficeRequest &req) {
        const auto doc = req.office.document(TestBackOffice::kPrintTemplatesDoc);
        if (!doc)
            return notFound(QStringLiteral("Templates"));
        return BackOfficeReply::data(QJsonObject{{QStringLiteral("version"), doc->value(QStringLiteral("version"))}});
    });
    router.get(QStringLiteral("/print/templates"), [](BackOfficeRequest &req) {
        const auto doc = req.office.document(TestBackOffice::kPrintTemplatesDoc);
        return doc ? BackOfficeReply::data(*doc) : notFound(QStringLiteral("Templates"));
    });

    // Registered outside the API base, and answered with json() where the template routes use
    // data().
    router.addOutsideBase("GET", QStringLiteral("/downloads/latest.json"), [](BackOfficeRequest &req) {
        const auto doc = req.office.document(TestBackOffice::kUpdateFeedDoc);
        return doc ? BackOfficeReply::json(*doc) : notFound(QStringLiteral("Feed"));
    });
}
