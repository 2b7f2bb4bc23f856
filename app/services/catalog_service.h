#pragma once
// The catalog side of the service: products, categories, branches, settings, customers, stock,
// modules, dashboard figures, product details and images, kitchen orders. Stateless; called by
// PosController.
#include "core/page_progress.h"
#include "core/request_order.h"
#include "models/category.h"
#include "models/company.h"
#include "models/customer.h"
#include "models/dashboard_summary.h"
#include "models/product.h"
#include "models/sale_field.h"
#include "models/warehouse.h"

#include <QCoroTask>
#include <QMap>

#include <functional>
#include <optional>

namespace tamrik {

class ApiClient;

class CatalogService
{
public:
    explicit CatalogService(ApiClient &api) : _api(api) {}

    // While held, the requests made are one read (ApiClient::readTogether): the catalog read at a refresh.
    [[nodiscard]] RequestOrder::Together readTogether();

    // Active products only, all pages; onProgress hears how many products were read of how many.
    QCoro::Task<QList<Product>> products(PageProgress onProgress = {});
    QCoro::Task<QList<Category>> categories();
    QCoro::Task<QList<Warehouse>> warehouses();
    QCoro::Task<std::optional<Company>> company();
    QCoro::Task<QList<SaleField>> saleFields(); // [] on every failure
    QCoro::Task<QList<Customer>> customers();
    QCoro::Task<Customer> createCustomer(QJsonObject body);
    QCoro::Task<Customer> updateCustomer(QString id, QJsonObject body);
    QCoro::Task<void> removeCustomer(QString id);
    // Stock rows ("productId", "currentQuantity", ...) of one branch, or of every branch.
    QCoro::Task<QList<QJsonObject>> stock(std::optional<QString> warehouseId = std::nullopt);
    // The same rows handed over a page at a time, so a shop's whole inventory is never held as JSON.
    using StockPageReader = std::function<void(const QList<QJsonObject> &rows)>;
    QCoro::Task<void> forEachStockPage(std::optional<QString> warehouseId, StockPageReader onRows);
    QCoro::Task<QMap<QString, bool>> modules();
    QCoro::Task<std::optional<DashboardSummary>> dashboardSummary();
    QCoro::Task<std::optional<Product>> productDetail(QString id); // none on every failure
    QCoro::Task<std::optional<Product>> lookup(QString code);      // none on every failure
    QCoro::Task<QByteArray> productImage(QString id, std::optional<QString> version = std::nullopt);
    QCoro::Task<QList<QJsonObject>> kdsOrders();
    QCoro::Task<void> setKdsOrderStatus(QString id, QString status);

private:
    ApiClient &_api;
};

} // namespace tamrik
