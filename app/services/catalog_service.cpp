/*
 * Turns requests to the service into typed catalog values: a method awaits the shared ApiClient,
 * checks the kind of the answer and lets the model's fromJson read it. Failures take one of two
 * ways. Most methods let them reach the caller, while saleFields, productDetail and lookup catch
 * them and return an empty result. Products and stock are read a page at a time through callbacks,
 * and the other lists arrive whole.
 */
#include "services/catalog_service.h"

#include "core/api_client.h"
#include "services/answer_reading.h"

namespace tamrik {
namespace {
// The ids joined into paths below pass through here first, so that an id stays one segment of its
// path; ids sent as query values go into an ApiQuery instead.
QString segment(const QString &id)
{
    return ApiClient::pathSegment(id);
}
} // namespace

RequestOrder::Together CatalogService::readTogether()
{
    return _api.readTogether();
}

QCoro::Task<QList<Product>> CatalogService::products(PageProgress onProgress)
{
    // Read page by page: the JSON of a whole shop's catalog is several times the size of its products.
    QList<Product> out;
    // The reader holds out by reference, which is sound because out lives in this coroutine's
    // frame and the frame waits for forEachPage to end. Inactive products are dropped only after
    // their page was read, so the list can be shorter than the count onProgress hears.
    ApiClient::PageReader readPage = [&out](const QJsonArray &items) {
        for (const QJsonObject &o : answers::objects(items, "products")) {
            Product p = Product::fromJson(o);
            if (p.isActive)
                out.append(std::move(p));
        }
    };
    co_await _api.forEachPage(QStringLiteral("/products"), {}, std::move(readPage), std::move(onProgress));
    co_return out;
}

QCoro::Task<QList<Category>> CatalogService::categories()
{
    const QJsonArray items = co_await _api.getAll(QStringLiteral("/categories"));
    co_return answers::read<Category>(items, "categories");
}

QCoro::Task<QList<Warehouse>> CatalogService::warehouses()
{
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/warehouses"));
    // The answer must itself be an array: null or an object throws a FormatError here and does not
    // pass for a shop without warehouses.
    co_return answers::read<Warehouse>(answers::array(answer, "warehouses"), "warehouses");
}

QCoro::Task<std::optional<Company>> CatalogService::company()
{
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/settings"));
    // toObject gives an empty object for an answer of another kind, so a missing "company" and a
    // wrong answer both end as none. A failed request still throws.
    const QJsonValue company = answer.toObject().value(QLatin1String("company"));
    if (!company.isObject())
        co_return std::nullopt;
    co_return Company::fromJson(company.toObject());
}

QCoro::Task<QList<SaleField>> CatalogService::saleFields()
{
    QList<SaleField> out;
    try {
        const QJsonValue answer = co_await _api.getData(QStringLiteral("/settings"));
        // A missing or wrong level yields an empty object or array, so the loop simply does not
        // run. Elements that are not objects are skipped, where answers::objects would throw.
        const QJsonValue fields =
            answer.toObject().value(QLatin1String("saleFields")).toObject().value(QLatin1String("fields"));
        for (const QJsonValue &f : fields.toArray())
            if (f.isObject())
                out.append(SaleField::fromJson(f.toObject()));
    } catch (...) {
        // Fields read before the failure are dropped too, so the caller gets the full list or
        // nothing.
        out.clear(); // the checkout works without custom fields
    }
    co_return out;
}

QCoro::Task<QList<Customer>> CatalogService::customers()
{
    const QJsonArray items = co_await _api.getAll(QStringLiteral("/customers"));
    co_return answers::read<Customer>(items, "customers");
}

QCoro::Task<Customer> CatalogService::createCustomer(QJsonObject body)
{
    const QJsonValue answer = co_await _api.postData(QStringLiteral("/customers"), body);
    co_return Customer::fromJson(answers::object(answer, "createCustomer"));
}

QCoro::Task<Customer> CatalogService::updateCustomer(QString id, QJsonObject body)
{
    const QJsonValue answer = co_await _api.patchData(QStringLiteral("/customers/") + segment(id), body);
    co_return Customer::fromJson(answers::object(answer, "updateCustomer"));
}

QCoro::Task<void> CatalogService::removeCustomer(QString id)
{
    co_await _api.deleteData(QStringLiteral("/customers/") + segment(id));
}

QCoro::Task<QList<QJsonObject>> CatalogService::stock(std::optional<QString> warehouseId)
{
    QList<QJsonObject> out;
    co_await forEachStockPage(std::move(warehouseId), [&out](const QList<QJsonObject> &rows) { out.append(rows); });
    co_return out;
}

QCoro::Task<void> CatalogService::forEachStockPage(std::optional<QString> warehouseId, StockPageReader onRows)
{
    ApiQuery query;
    // An unset warehouseId leaves the key out, which asks for all branches; a set but empty one is
    // still sent.
    if (warehouseId)
        query.insert(QStringLiteral("warehouseId"), *warehouseId);
    // onRows is captured by reference: as a parameter it is kept in the coroutine's frame until
    // the last page was handed over. Rows are checked a page at a time, so earlier pages may
    // already have reached onRows when a later one throws.
    ApiClient::PageReader readPage = [&onRows](const QJsonArray &items) { onRows(answers::objects(items, "stock")); };
    co_await _api.forEachPage(QStringLiteral("/inventory"), std::move(query), std::move(readPage));
}

QCoro::Task<QMap<QString, bool>> CatalogService::modules()
{
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/modules"));
    QMap<QString, bool> out;
    const QJsonObject o = answer.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(), it.value().isBool() && it.value().toBool());
    co_return out;
}

QCoro::Task<std::optional<DashboardSummary>> CatalogService::dashboardSummary()
{
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/dashboard/summary"));
    if (!answer.isObject())
        co_return std::nullopt;
    co_return DashboardSummary::fromJson(answer.toObject());
}

// None stands for a failed request as well as for an answer that is not an object, so callers
// cannot take it as proof that the product is gone.
QCoro::Task<std::optional<Product>> CatalogService::productDetail(QString id)
{
    std::optional<Product> out;
    try {
        const QJsonValue answer = co_await _api.getData(QStringLiteral("/products/") + segment(id));
        if (answer.isObject())
            out = Product::fromJson(answer.toObject());
    } catch (...) {
        out.reset();
    }
    co_return out;
}

QCoro::Task<std::optional<Product>> CatalogService::lookup(QString code)
{
    std::optional<Product> out;
    try {
        const ApiQuery query{{QStringLiteral("code"), code}};
        const QJsonValue answer = co_await _api.getData(QStringLiteral("/products/lookup"), query);
        // As in productDetail, an unknown code and a lost connection look the same to the caller.
        if (answer.isObject())
            out = Product::fromJson(answer.toObject());
    } catch (...) {
        out.reset();
    }
    co_return out;
}

QCoro::Task<QByteArray> CatalogService::productImage(QString id, std::optional<QString> version)
{
    ApiQuery query;
    if (version)
        query.insert(QStringLiteral("v"), *version);
    const QByteArray bytes =
        co_await _api.getBytes(QStringLiteral("/products/") + segment(id) + QStringLiteral("/image"), query);
    co_return bytes;
}

QCoro::Task<QList<QJsonObject>> CatalogService::kdsOrders()
{
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/kds/orders"));
    // An answer that is not an array reads as no orders, but an array holding anything other than
    // objects still throws.
    co_return answers::objectsOrEmpty(answer, "kdsOrders");
}

QCoro::Task<void> CatalogService::setKdsOrderStatus(QString id, QString status)
{
    const QString path = QStringLiteral("/kds/orders/") + segment(id) + QStringLiteral("/status");
    const QJsonObject body{{QStringLiteral("status"), status}};
    co_await _api.patchData(path, body);
}

} // namespace tamrik
