// Reading the product list the way the catalog load does: parse the answer text, read every element
// with Product::fromJson and drop the inactive ones. Target: 2,000 products in 30 ms, 20,000 in 300 ms.
#include "models/product.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace tamrik;

namespace {
// About 300 bytes a product; every tenth has two modifier groups, every twentieth is inactive.
QByteArray productList(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        // The price is sent as text, from 5.50 to 44.50, while the tax rate is a number, so
        // reading covers both forms. Padding keeps the codes of equal length: product 7 gets
        // SKU-000007 and barcode 6280000000007.
        QJsonObject p{{QStringLiteral("id"), QStringLiteral("prd-%1").arg(i)},
                      {QStringLiteral("sku"), QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0'))},
                      {QStringLiteral("barcode"), QStringLiteral("628%1").arg(i, 10, 10, QLatin1Char('0'))},
                      {QStringLiteral("name"), QStringLiteral("قهوة عربية %1").arg(i)},
                      {QStringLiteral("categoryId"), QStringLiteral("cat-%1").arg(i % 12)},
                      {QStringLiteral("unit"), QStringLiteral("كوب")},
                      {QStringLiteral("sellingPrice"), QStringLiteral("%1.50").arg(5 + i % 40)},
                      {QStringLiteral("taxRate"), 15},
                      {QStringLiteral("hasImage"), i % 3 == 0},
                      {QStringLiteral("isActive"), i % 20 != 0},
                      {QStringLiteral("trackInventory"), true},
                      {QStringLiteral("updatedAt"), QStringLiteral("2026-05-01T10:00:00.000Z")}};
        // Products 0, 10, 20 and so on carry groups. Those at multiples of 20 are inactive as
        // well, so their groups are parsed and the product is then dropped.
        if (i % 10 == 0) {
            QJsonArray groups;
            // The first group is a required single choice, the second an optional multiple one;
            // both offer the same two options.
            for (int g = 0; g < 2; ++g)
                groups.append(QJsonObject{
                    {QStringLiteral("id"), QStringLiteral("g%1").arg(g)},
                    {QStringLiteral("name"), g ? QStringLiteral("الإضافات") : QStringLiteral("الحجم")},
                    {QStringLiteral("selectionType"), g ? QStringLiteral("multiple") : QStringLiteral("single")},
                    {QStringLiteral("required"), g == 0},
                    {QStringLiteral("options"),
                     QJsonArray{QJsonObject{{"id", "o1"}, {"name", "صغير"}, {"priceDelta", 0}},
                                QJsonObject{{"id", "o2"}, {"name", "كبير"}, {"priceDelta", 3}}}}});
            p.insert(QStringLiteral("modifierGroups"), groups);
            p.insert(QStringLiteral("hasModifiers"), true);
        }
        items.append(p);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), items}}).toJson(QJsonDocument::Compact);
}
} // namespace

// The answer text is made once, outside the loop. Each round parses it afresh, converts every
// element and keeps the active products, so the time includes the inactive ones up to the point
// where they are dropped.
static void BM_ReadProductList(benchmark::State &state)
{
    const QByteArray text = productList(int(state.range(0)));
    qsizetype kept = 0;
    for (auto _ : state) {
        const QJsonArray items = QJsonDocument::fromJson(text).object().value(QStringLiteral("data")).toArray();
        QList<Product> products;
        // Reserves for the inactive products too, so the list does not reallocate while it fills.
        products.reserve(items.size());
        for (const QJsonValue &v : items) {
            // Not const, so that an active product can be moved into the list instead of copied.
            Product p = Product::fromJson(v.toObject());
            if (p.isActive)
                products.append(std::move(p));
        }
        kept = products.size();
        benchmark::DoNotOptimize(products.data());
    }
    // Inactive products sit at indexes 0, 20, 40 and so on, so their number is the count divided
    // by 20, rounded up: 2,000 gives 2,019 / 20 = 100 inactive and 1,900 kept. Change this
    // together with the isActive rule in productList.
    if (kept != state.range(0) - (state.range(0) + 19) / 20)
        state.SkipWithError("wrong number of active products");
    // The size is in UTF-8 bytes, where an Arabic letter takes two.
    state.SetLabel(QStringLiteral("%1 bytes").arg(text.size()).toStdString());
}
BENCHMARK(BM_ReadProductList)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
