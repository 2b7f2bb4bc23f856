// Catalog and company: products (paged, details, lookup, images), categories, branches, settings,
// modules and the dashboard figures.
#include "png_image.h"
#include "route_helpers.h"

#include <QDateTime>
#include <QUrl>

using namespace tamrik;
using namespace tamrik::routes;

namespace {
QByteArray productPng(const QString &id)
{
    // A colour per product so that tests and the demo can tell the pictures apart.
    const size_t h = qHash(id);
    // Each channel lies between 60 and 219, so no picture is near black or white. A hash of 1000
    // gives red 60 + 1000 % 160 = 100, green 60 + 3 = 63 and blue 60. The same id gives the same
    // colour, so the image route and the file route serve the same picture.
    return solidPng(48, 48, quint8(60 + h % 160), quint8(60 + (h >> 8) % 160), quint8(60 + (h >> 16) % 160));
}

std::optional<QJsonObject> findProduct(const TestBackOffice &office, const QString &id)
{
    return office.record(TestBackOffice::kProducts, id);
}
} // namespace

TAMRIK_BACKOFFICE_ROUTES(catalog)
{
    router.get(QStringLiteral("/products"), [](BackOfficeRequest &req) {
        return req.office.paged(req, req.office.collection(TestBackOffice::kProducts), [](const QJsonValue &v) {
            QJsonObject p = v.toObject();
            // The flag has to be read before publicView(), which strips every key that starts with
            // "_". A flagged product still shows its modifierGroups in /products/:id, so a client
            // has to fetch the details to see them.
            if (p.value(QStringLiteral("_listOmitsModifierGroups")).toBool())
                p.remove(QStringLiteral("modifierGroups"));
            return QJsonValue(publicView(p));
        });
    });

    router.get(QStringLiteral("/products/lookup"), [](BackOfficeRequest &req) {
        const QString code = req.query(QStringLiteral("code")).value_or(QString());
        // An empty code must not reach the loop: text() reads a missing barcode or sku as "", so
        // it would match the first product that lacks one.
        if (!code.isEmpty()) {
            for (const QJsonValue &v : req.office.collection(TestBackOffice::kProducts)) {
                const QJsonObject p = v.toObject();
                // text() lets a barcode stored as a JSON number match the code from the query. The
                // first product in catalog order wins, by either field.
                if (text(p.value(QStringLiteral("barcode"))) == code || text(p.value(QStringLiteral("sku"))) == code)
                    return BackOfficeReply::data(publicView(p));
            }
        }
        return notFound(QStringLiteral("Product"));
    });

    router.get(QStringLiteral("/products/:id"), [](BackOfficeRequest &req) {
        const auto p = findProduct(req.office, req.param(QStringLiteral("id")));
        return p ? BackOfficeReply::data(publicView(*p)) : notFound(QStringLiteral("Product"));
    });

    router.get(QStringLiteral("/products/:id/image"), [](BackOfficeRequest &req) {
        const QString id = req.param(QStringLiteral("id"));
        const auto p = findProduct(req.office, id);
        if (!p || !p->value(QStringLiteral("hasImage")).toBool())
            return notFound(QStringLiteral("Image"));
        // A picture set for the whole office comes before the redirect setting, so with both in
        // force no redirect is sent.
        if (const auto picture = req.office.productPicture())
            return BackOfficeReply::raw(200, picture->first, picture->second);
        if (req.office.imageRedirects())
            return BackOfficeReply::redirect(req.office.origin() + QStringLiteral("/files/products/") +
                                             QString::fromLatin1(QUrl::toPercentEncoding(id)) + QStringLiteral(".png"));
        return BackOfficeReply::raw(200, productPng(id), "image/png");
    });

    router.addOutsideBase("GET", QStringLiteral("/files/products/:file"), [](BackOfficeRequest &req) {
        QString id = req.param(QStringLiteral("file"));
        if (!id.endsWith(QLatin1String(".png")))
            return notFound(QStringLiteral("File"));
        // Drops the 4 characters of ".png", so "7.png" looks up product 7.
        id.chop(4);
        if (!findProduct(req.office, id))
            return notFound(QStringLiteral("File"));
        return BackOfficeReply::raw(200, productPng(id), "image/png");
    });

    router.get(QStringLiteral("/categories"), [](BackOfficeRequest &req) {
        return req.office.paged(req, req.office.collection(TestBackOffice::kCategories), publicValue);
    });

    router.get(QStringLiteral("/warehouses"), [](BackOfficeRequest &req) {
        return BackOfficeReply::data(publicViews(req.office.collection(TestBackOffice::kWarehouses)));
    });

    router.get(QStringLiteral("/settings"),
               [](BackOfficeRequest &req) { return BackOfficeReply::data(req.office.settings()); });

    router.get(QStringLiteral("/modules"),
               [](BackOfficeRequest &req) { return BackOfficeReply::data(req.office.modules()); });

    router.get(QStringLiteral("/dashboard/summary"), [](BackOfficeRequest &req) {
        int lowStock = 0;
        for (const QJsonValue &v : req.office.collection(TestBackOffice::kInventory)) {
            const QJsonObject row = v.toObject();
            // Stock exactly at the reorder point counts as low: 5 left with a reorder point of 5
            // is included. A missing figure reads as 0.
            if (number(row.value(QStringLiteral("currentQuantity"))) <=
                number(row.value(QStringLiteral("reorderPoint"))))
                ++lowStock;
        }
        // Both this date and each sale's are taken in local time. At UTC+3, a sale stored at 22:30
        // UTC belongs to the next day, as it was made at 01:30 there.
        const QDate today = req.office.now().toLocalTime().date();
        double salesTotal = 0;
        for (const QJsonValue &v : req.office.collection(TestBackOffice::kSales)) {
            const QJsonObject s = v.toObject();
            const QDateTime at =
                QDateTime::fromString(s.value(QStringLiteral("createdAt")).toString(), Qt::ISODateWithMs);
            // A sale whose createdAt does not parse is left out of the total. The sum is rounded
            // to cents once, at the end.
            if (at.isValid() && at.toLocalTime().date() == today)
                salesTotal += number(s.value(QStringLiteral("totalAmount")));
        }
        return BackOfficeReply::data(QJsonObject{
            {QStringLiteral("totalProducts"), int(req.office.collection(TestBackOffice::kProducts).size())},
            {QStringLiteral("totalWarehouses"), int(req.office.collection(TestBackOffice::kWarehouses).size())},
            {QStringLiteral("salesTotal"), cents(salesTotal)},
            {QStringLiteral("lowStockCount"), lowStock},
        });
    });
}
