// Local store throughput on a disk folder (the build tree, not /tmp, which may be tmpfs).
// Targets: enqueue into 1,000 queued sales <= 40 ms, into 5,000 <= 200 ms; saveCatalog and loadCatalog of
// 20,000 products <= 500 ms each; loadStock of 20,000 entries <= 100 ms.
#include "core/local_store.h"
#include "qt_benchmark_main.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <filesystem>

#include <benchmark/benchmark.h>

using namespace tamrik;

namespace {

QString benchDir()
{
    static QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/local_store_bench-XXXXXX"));
    return dir.path();
}

PendingSale sampleSale(int n)
{
    PendingSale s;
    s.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
    s.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addSecs(n);
    QJsonArray items;
    for (int line = 0; line < 5; ++line)
        items.append(QJsonObject{{"productId", QStringLiteral("p%1").arg(line)},
                                 {"quantity", 2},
                                 {"unitPrice", 12.5},
                                 {"discountAmount", 0},
                                 {"taxRate", 15},
                                 {"notes", "بدون سكر"}});
    s.payload = QJsonObject{{"clientRef", s.id},
                            {"paymentMethod", "cash"},
                            {"items", items},
                            {"warehouseId", "w1"},
                            {"paidAmount", 143.75},
                            {"discountAmount", 0},
                            {"customFields", QJsonObject{{"Table", "4"}}}};
    s.subtotal = 125;
    s.taxAmount = 18.75;
    s.totalAmount = 143.75;
    s.shiftId = QStringLiteral("shift-1");
    return s;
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
        p.sellingPrice = 5 + i % 100;
        p.taxRate = 15;
        products.append(p);
    }
    return products;
}

void BM_Enqueue(benchmark::State &state)
{
    LocalStore store(QStringLiteral("bench_enqueue"), benchDir());
    QList<PendingSale> queue;
    for (int i = 0; i < state.range(0); ++i)
        queue.append(sampleSale(i));
    QCoro::waitFor(store.saveQueue(queue));
    // Each round starts from the same queue: the file is copied back, which is much cheaper than saving.
    const std::filesystem::path file = QFile::encodeName(store.filePath(LocalStore::kQueueFile)).toStdString();
    std::filesystem::path pristine = file;
    pristine += ".pristine";
    std::filesystem::copy_file(file, pristine, std::filesystem::copy_options::overwrite_existing);
    const PendingSale extra = sampleSale(999999);
    for (auto _ : state) {
        QCoro::waitFor(store.enqueue(extra));
        state.PauseTiming();
        std::filesystem::copy_file(pristine, file, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Enqueue)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Both catalog benchmarks use one file: loading reads what the save wrote.
void BM_SaveCatalog(benchmark::State &state)
{
    LocalStore store(QStringLiteral("bench_catalog"), benchDir());
    const QList<Product> products = sampleProducts(int(state.range(0)));
    for (auto _ : state)
        QCoro::waitFor(store.saveCatalog(products, {}, {}, std::nullopt));
}
BENCHMARK(BM_SaveCatalog)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_LoadCatalog(benchmark::State &state)
{
    LocalStore store(QStringLiteral("bench_catalog"), benchDir());
    for (auto _ : state) {
        auto catalog = QCoro::waitFor(store.loadCatalog());
        if (!catalog || catalog->products.size() != state.range(0))
            state.SkipWithError("the catalog file of the save benchmark is missing");
        benchmark::DoNotOptimize(catalog);
    }
}
BENCHMARK(BM_LoadCatalog)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_LoadStock(benchmark::State &state)
{
    LocalStore store(QStringLiteral("bench_stock"), benchDir());
    StockMap stock;
    for (int i = 0; i < state.range(0); ++i)
        stock.insert(QStringLiteral("prod-%1").arg(i), i % 50);
    QCoro::waitFor(store.saveStock(stock));
    for (auto _ : state) {
        auto loaded = QCoro::waitFor(store.loadStock());
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadStock)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
