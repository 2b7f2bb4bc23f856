// Local store throughput on a disk folder (the build tree, not /tmp, which may be tmpfs).
// Targets: enqueue of one sale with up to 10,000 queued <= 30 ms, flat in the queue length; saveCatalog of
// 20,000 products <= 60 ms (it runs on the UI thread after every catalog refresh); loadCatalog of 20,000
// products <= 500 ms; saveStock and loadStock of 20,000 entries <= 100 ms each.
#include "core/local_store.h"
#include "qt_benchmark_main.h"
#include "queued_sales.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tamrik;

namespace {

QString benchDir()
{
    static QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/local_store_bench-XXXXXX"));
    return dir.path();
}

QList<Product> sampleProducts(int count)
{
    QList<Product> products;
    products.reserve(count);
    for (int i = 0; i < count; ++i) {
        Product p;
        p.id = QStringLiteral("prod-%1").arg(i);
        p.sku = QStringLiteral("SKU%1").arg(i);
        p.barcode = QStringLiteral("6280000%1").arg(i);
        p.name = QStringLiteral("منتج رقم %1").arg(i);
        p.categoryId = QStringLiteral("c%1").arg(i % 40);
        p.unit = QStringLiteral("قطعة");
        p.sellingPrice = 5 + i % 100 + (i % 4) * 0.25;
        p.taxRate = 15;
        p.hasImage = i % 3 == 0;
        p.updatedAt = QStringLiteral("2026-03-01T09:15:00.000Z");
        products.append(p);
    }
    return products;
}

// One sale onto a queue the store has read before, as at a till that sells offline all day: the file is
// read and rewritten whole, synced to disk. The queue grows by the rounds, a few dozen against thousands.
void BM_Enqueue(benchmark::State &state)
{
    LocalStore store(QStringLiteral("bench_enqueue_%1").arg(state.range(0)), benchDir());
    QCoro::waitFor(store.saveQueue(bench::queuedSales(int(state.range(0)))));
    QCoro::waitFor(store.loadQueue());
    int next = 1000000;
    for (auto _ : state)
        QCoro::waitFor(store.enqueue(bench::queuedSale(next++)));
}
BENCHMARK(BM_Enqueue)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void catalogSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)->Arg(5000)->Arg(20000);
}

QString catalogScope(const benchmark::State &state)
{
    return QStringLiteral("bench_catalog_%1").arg(state.range(0));
}

void BM_SaveCatalog(benchmark::State &state)
{
    LocalStore store(catalogScope(state), benchDir());
    const QList<Product> products = sampleProducts(int(state.range(0)));
    for (auto _ : state)
        QCoro::waitFor(store.saveCatalog(products, {}, {}, std::nullopt));
}
BENCHMARK(BM_SaveCatalog)->Apply(catalogSizes)->Unit(benchmark::kMillisecond);

void BM_LoadCatalog(benchmark::State &state)
{
    LocalStore store(catalogScope(state), benchDir());
    QCoro::waitFor(store.saveCatalog(sampleProducts(int(state.range(0))), {}, {}, std::nullopt));
    for (auto _ : state) {
        auto catalog = QCoro::waitFor(store.loadCatalog());
        if (!catalog || catalog->products.size() != state.range(0))
            state.SkipWithError("the catalog did not read back whole");
        benchmark::DoNotOptimize(catalog);
    }
}
BENCHMARK(BM_LoadCatalog)->Apply(catalogSizes)->Unit(benchmark::kMillisecond);

StockMap sampleStock(int count)
{
    StockMap stock;
    for (int i = 0; i < count; ++i)
        stock.insert(QStringLiteral("prod-%1").arg(i), i % 50);
    return stock;
}

// After every sale of stocked goods, the whole map.
void BM_SaveStock(benchmark::State &state)
{
    LocalStore store(QStringLiteral("bench_stock"), benchDir());
    const StockMap stock = sampleStock(int(state.range(0)));
    for (auto _ : state)
        QCoro::waitFor(store.saveStock(stock));
}
BENCHMARK(BM_SaveStock)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_LoadStock(benchmark::State &state)
{
    LocalStore store(QStringLiteral("bench_stock"), benchDir());
    QCoro::waitFor(store.saveStock(sampleStock(int(state.range(0)))));
    for (auto _ : state) {
        auto loaded = QCoro::waitFor(store.loadStock());
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadStock)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
