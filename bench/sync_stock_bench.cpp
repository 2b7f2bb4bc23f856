// Targets: sellableCap/soldOut with 20,000 stocked products under 200 ns a call; carrying modifier groups
// over 10,000 held + 10,000 new products under 30 ms; summing 50,000 stock rows and taking off 1,000
// queued sales of 5 items under 50 ms.
#include "qt_benchmark_main.h"
#include "state/pos_controller.h"
#include "state/pos_stock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>

namespace tamrik {
// Puts a catalog and its stock straight into a controller, so a benchmark can time its lookups
// without any service, store or init run behind it.
struct PosControllerProbe {
    static void hold(PosController &pos, QList<Product> products, QHash<QString, double> stock)
    {
        pos._products = std::move(products);
        pos._stock = std::move(stock);
    }
};
} // namespace tamrik

using namespace tamrik;

namespace {

// Ids depend only on the index, so two calls give lists that match id for id. With groups asked
// for, the even indexes get one each: 5,000 of 10,000 products.
QList<Product> catalog(int n, bool withGroups)
{
    QList<Product> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        Product p;
        p.id = QStringLiteral("prd-%1").arg(i);
        p.name = QStringLiteral("Product %1").arg(i);
        if (withGroups && i % 2 == 0) {
            ModifierGroup g;
            g.id = QStringLiteral("g%1").arg(i);
            p.modifierGroups = {g};
        }
        list.append(p);
    }
    return list;
}

void BM_SellableCap20k(benchmark::State &state)
{
    auto pos = PosController::create({});
    QList<Product> products = catalog(20000, false);
    QHash<QString, double> stock;
    // Quantities cycle through 0 to 12, so prd-0, prd-13, prd-26 and so on have none left and both
    // outcomes of soldOut get timed.
    for (int i = 0; i < 20000; ++i)
        stock.insert(products[i].id, i % 13);
    PosControllerProbe::hold(*pos, products, stock);
    int i = 0;
    for (auto _ : state) {
        // Each pass moves on to the next product and makes both calls, so the reported time covers
        // the pair, not one call.
        const Product &p = products[i++ % 20000];
        benchmark::DoNotOptimize(pos->sellableCap(p));
        benchmark::DoNotOptimize(pos->soldOut(p));
    }
}
BENCHMARK(BM_SellableCap20k)->Unit(benchmark::kNanosecond);

void BM_CarryModifiers10k(benchmark::State &state)
{
    const QList<Product> held = catalog(10000, true);
    const QList<Product> fresh = catalog(10000, false);
    for (auto _ : state) {
        // A new copy each pass keeps fresh without groups; otherwise later passes would start from
        // products already filled in.
        QList<Product> copy = fresh;
        carryModifierGroups(held, copy);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CarryModifiers10k)->Unit(benchmark::kMillisecond);

void BM_StockRowsAndQueue(benchmark::State &state)
{
    const QList<Product> products = catalog(10000, false);
    QList<QJsonObject> rows;
    // The ids wrap at 10,000, so each product gets five rows of 5: prd-3 comes from rows 3, 10003,
    // 20003, 30003 and 40003, 25 in all.
    for (int i = 0; i < 50000; ++i)
        rows.append(QJsonObject{{QStringLiteral("productId"), QStringLiteral("prd-%1").arg(i % 10000)},
                                {QStringLiteral("currentQuantity"), 5}});
    QList<PendingSale> queue;
    for (int s = 0; s < 1000; ++s) {
        QJsonArray items;
        for (int k = 0; k < 5; ++k)
            items.append(QJsonObject{{QStringLiteral("productId"), QStringLiteral("prd-%1").arg((s * 5 + k) % 10000)},
                                     {QStringLiteral("quantity"), 1}});
        PendingSale p;
        p.id = QString::number(s);
        p.payload =
            QJsonObject{{QStringLiteral("warehouseId"), QStringLiteral("wh-main")}, {QStringLiteral("items"), items}};
        queue.append(p);
    }
    for (auto _ : state) {
        // Summed anew each pass, since the subtraction works on this map in place.
        QHash<QString, double> stock = sumStockRows(rows);
        subtractQueuedSales(stock, queue, products, QStringLiteral("wh-main"));
        benchmark::DoNotOptimize(stock);
    }
}
BENCHMARK(BM_StockRowsAndQueue)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
