#include "core/api_exception.h"
#include "core/format_error.h"
#include "service_fixture.h"
#include "services/catalog_service.h"

namespace tamrik {
namespace {
using test::await;
using test::WireRow;

class CatalogServiceTest : public test::ServiceTest
{
protected:
    std::unique_ptr<CatalogService> catalog;
    void SetUp() override
    {
        ServiceTest::SetUp();
        signIn();
        catalog = std::make_unique<CatalogService>(*api);
    }
    QString productWithImage() const
    {
        for (const QJsonValue &v : office.collection(TestBackOffice::kProducts))
            if (v.toObject().value(QStringLiteral("hasImage")).toBool())
                return v.toObject().value(QStringLiteral("id")).toString();
        return {};
    }
};

using Query = QList<QPair<QString, QString>>;
const Query kFirstPage{{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("limit"), QStringLiteral("100")}};

TEST_F(CatalogServiceTest, EachOperationSendsItsRequest)
{
    CatalogService &c = *catalog;
    const QString imageId = productWithImage();
    ASSERT_FALSE(imageId.isEmpty());
    const QJsonObject newCustomer{{QStringLiteral("name"), QStringLiteral("Huda")},
                                  {QStringLiteral("phone"), QStringLiteral("0551")}};
    const std::vector<WireRow> rows{
        {"products", [&] { await(c.products()); }, "GET", "/products", kFirstPage, std::nullopt},
        {"categories", [&] { await(c.categories()); }, "GET", "/categories", kFirstPage, std::nullopt},
        {"warehouses", [&] { await(c.warehouses()); }, "GET", "/warehouses", {}, std::nullopt},
        {"company", [&] { await(c.company()); }, "GET", "/settings", {}, std::nullopt},
        {"saleFields", [&] { await(c.saleFields()); }, "GET", "/settings", {}, std::nullopt},
        {"customers", [&] { await(c.customers()); }, "GET", "/customers", kFirstPage, std::nullopt},
        {"createCustomer", [&] { await(c.createCustomer(newCustomer)); }, "POST", "/customers", {}, newCustomer},
        {"updateCustomer",
         [&] {
             await(c.updateCustomer(QStringLiteral("cus-001"), {{QStringLiteral("name"), QStringLiteral("N")}}));
         },
         "PATCH",
         "/customers/cus-001",
         {},
         QJsonObject{{QStringLiteral("name"), QStringLiteral("N")}}},
        {"removeCustomer",
         [&] { await(c.removeCustomer(QStringLiteral("cus-004"))); },
         "DELETE",
         "/customers/cus-004",
         {},
         std::nullopt},
        {"stock", [&] { await(c.stock()); }, "GET", "/inventory", kFirstPage, std::nullopt},
        {"stock of a branch", [&] { await(c.stock(QStringLiteral("wh-main"))); }, "GET", "/inventory",
         kFirstPage + Query{{QStringLiteral("warehouseId"), QStringLiteral("wh-main")}}, std::nullopt},
        {"modules", [&] { await(c.modules()); }, "GET", "/modules", {}, std::nullopt},
        {"dashboardSummary", [&] { await(c.dashboardSummary()); }, "GET", "/dashboard/summary", {}, std::nullopt},
        {"productDetail", [&] { await(c.productDetail(imageId)); }, "GET", "/products/" + imageId, {}, std::nullopt},
        {"lookup",
         [&] { await(c.lookup(QStringLiteral("62 81+"))); },
         "GET",
         "/products/lookup",
         {{QStringLiteral("code"), QStringLiteral("62 81+")}},
         std::nullopt},
        {"productImage",
         [&] { await(c.productImage(imageId, QStringLiteral("2026-01-01T00:00:00Z"))); },
         "GET",
         "/products/" + imageId + "/image",
         {{QStringLiteral("v"), QStringLiteral("2026-01-01T00:00:00Z")}},
         std::nullopt},
        {"productImage without version",
         [&] { await(c.productImage(imageId)); },
         "GET",
         "/products/" + imageId + "/image",
         {},
         std::nullopt},
        {"kdsOrders", [&] { await(c.kdsOrders()); }, "GET", "/kds/orders", {}, std::nullopt},
        {"setKdsOrderStatus",
         [&] { await(c.setKdsOrderStatus(QStringLiteral("k/1"), QStringLiteral("ready"))); },
         "PATCH",
         "/kds/orders/k%2F1/status",
         {},
         QJsonObject{{QStringLiteral("status"), QStringLiteral("ready")}}},
    };
    office.addRecord(QString(TestBackOffice::kKdsOrders), {{QStringLiteral("id"), QStringLiteral("k/1")}});
    for (const WireRow &row : rows)
        test::expectWire(office, row);
}

TEST_F(CatalogServiceTest, ProductsDropInactiveAndFailOnANonObject)
{
    answer("GET", QStringLiteral("/products"), 200,
           R"({"data": [{"id": "a"}, {"id": "b", "isActive": false}, {"id": "c", "isActive": "false"}]})");
    const QList<Product> products = await(catalog->products());
    ASSERT_EQ(products.size(), 2);
    EXPECT_EQ(products[0].id, QStringLiteral("a"));
    EXPECT_EQ(products[1].id, QStringLiteral("c"));
    answer("GET", QStringLiteral("/products"), 200, R"({"data": [{"id": "a"}, "b"]})");
    EXPECT_THROW(await(catalog->products()), FormatError);
    answer("GET", QStringLiteral("/products"), 200, R"({"data": [{"id": "a", "category": "x"}]})");
    EXPECT_THROW(await(catalog->products()), FormatError);
}

TEST_F(CatalogServiceTest, AnswersOfTheWrongKind)
{
    answer("GET", QStringLiteral("/warehouses"), 200, R"({"data": {"id": "w"}})");
    EXPECT_THROW(await(catalog->warehouses()), FormatError);
    answer("GET", QStringLiteral("/kds/orders"), 200, R"({"data": {"id": "k"}})");
    EXPECT_TRUE(await(catalog->kdsOrders()).isEmpty());
    answer("GET", QStringLiteral("/modules"), 200, R"({"data": {"kds": "true", "crm": true, "hr": 1}})");
    const QMap<QString, bool> modules = await(catalog->modules());
    EXPECT_EQ(modules, (QMap<QString, bool>{{"kds", false}, {"crm", true}, {"hr", false}}));
    answer("GET", QStringLiteral("/modules"), 200, R"({"data": [1]})");
    EXPECT_TRUE(await(catalog->modules()).isEmpty());
    answer("GET", QStringLiteral("/dashboard/summary"), 200, R"({"data": null})");
    EXPECT_FALSE(await(catalog->dashboardSummary()).has_value());
    answer("POST", QStringLiteral("/customers"), 201, R"({"data": [1]})");
    EXPECT_THROW(await(catalog->createCustomer({})), FormatError);
}

TEST_F(CatalogServiceTest, SettingsGiveCompanyAndSaleFields)
{
    answer("GET", QStringLiteral("/settings"), 200,
           R"({"data": {"company": {"name": "Tamrik"}, "saleFields": {"fields": [{"key": "a"}, 3, {"key": "b"}]}}})");
    EXPECT_EQ(await(catalog->company())->name, QStringLiteral("Tamrik"));
    const QList<SaleField> fields = await(catalog->saleFields());
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[1].key, QStringLiteral("b"));

    answer("GET", QStringLiteral("/settings"), 200, R"({"data": {"saleFields": {"fields": {}}}})");
    EXPECT_FALSE(await(catalog->company()).has_value());
    EXPECT_TRUE(await(catalog->saleFields()).isEmpty());
    answer("GET", QStringLiteral("/settings"), 200, R"({"data": {"saleFields": {"fields": [{"options": "x"}]}}})");
    EXPECT_TRUE(await(catalog->saleFields()).isEmpty()) << "a bad field empties the list, never fails";
    office.setFault(QStringLiteral("/settings"), BackOfficeFault::withStatus(500));
    EXPECT_TRUE(await(catalog->saleFields()).isEmpty());
    EXPECT_THROW(await(catalog->company()), ApiException);
}

TEST_F(CatalogServiceTest, DetailAndLookupGiveNoneOnEveryFailure)
{
    const QString id = productWithImage();
    EXPECT_EQ(await(catalog->productDetail(id))->id, id);
    EXPECT_FALSE(await(catalog->productDetail(QStringLiteral("missing"))).has_value());
    EXPECT_FALSE(await(catalog->lookup(QStringLiteral("no-such-code"))).has_value());
    office.setFault(QStringLiteral("/products/lookup"), BackOfficeFault::dropped());
    EXPECT_FALSE(await(catalog->lookup(QStringLiteral("x"))).has_value());
    EXPECT_FALSE(await(catalog->productDetail(QStringLiteral(".."))).has_value());
}

TEST_F(CatalogServiceTest, CustomersRoundTripThroughTheService)
{
    const Customer created = await(
        catalog->createCustomer({{QStringLiteral("name"), QStringLiteral("Huda")}, {QStringLiteral("phone"), "0551"}}));
    EXPECT_FALSE(created.id.isEmpty());
    const Customer updated =
        await(catalog->updateCustomer(created.id, {{QStringLiteral("name"), QStringLiteral("Hoda")}}));
    EXPECT_EQ(updated.name, QStringLiteral("Hoda"));
    await(catalog->removeCustomer(created.id));
    for (const Customer &c : await(catalog->customers()))
        EXPECT_NE(c.id, created.id);
    EXPECT_THROW(await(catalog->removeCustomer(created.id)), ApiException);
}

} // namespace
} // namespace tamrik
