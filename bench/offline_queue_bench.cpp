// What a cashier waits for when the till has been offline, at 20,000 products with the stock cached.
// - BM_OfflineCheckout/N: a checkout while the back office cannot be reached, with N sales already queued,
//   from the tap to the last byte of its receipt on a loopback printer (the sale queued and written to
//   disk, the stock saved). Target <= 60 ms, flat in N up to 10,000.
// - BM_SyncQueue/N: the sync of N queued sales (five lines each) to the demo back office in a process of
//   its own that takes each batch at once, from the start of the pass until the queue is empty on disk.
//   Targets <= 5 s for 10,000 and <= 25 s for 50,000.
#include "core/fonts.h"
#include "printing_shop.h"
#include "program_session.h"
#include "qt_benchmark_main.h"
#include "queued_sales.h"
#include "state/cart_state.h"
#include "support/wait.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

using namespace tamrik;

namespace {

// A shop-sized catalog through the back office takes minutes in a debug build with the sanitizers, where CI
// only checks that the benchmark runs.
#ifdef NDEBUG
constexpr int kProducts = 20000;
#else
constexpr int kProducts = 500;
#endif

void queueLengths(benchmark::internal::Benchmark *b)
{
    b->Arg(100)->Arg(1000);
#ifdef NDEBUG
    b->Arg(10000);
#endif
}

void syncLengths(benchmark::internal::Benchmark *b)
{
    queueLengths(b);
#ifdef NDEBUG
    b->Arg(50000);
#endif
}

// The shop with its loopback printer.
bench::PrintingShop &till()
{
    return bench::keptForRun<bench::PrintingShop>(kProducts, [] {
        auto till = std::make_unique<bench::PrintingShop>(kProducts);
        bench::Shop *shop = &till->shop;
        shop->init();
        return till;
    });
}

bench::Shop &shop()
{
    return till().shop;
}

// The queue as the till holds it after a day offline: on disk and read once since.
void fillQueue(bench::Shop &shop, int length)
{
    test::await(shop.store.saveQueue(bench::queuedSales(length)));
    test::await(shop.store.loadQueue());
}

bool ready(benchmark::State &state, bench::Shop &shop)
{
    if (shop.pos->catalogLoaded())
        return true;
    state.SkipWithError(
        ("the catalog did not load: " + shop.pos->loadError().value_or(QString())).toStdString().c_str());
    return false;
}

// Ten stocked products, a different ten each round, so the stock never runs out.
void fillCart(CartState &cart, const bench::Shop &shop, qsizetype &next)
{
    cart.clear();
    const QList<Product> &products = shop.pos->products();
    while (cart.lines().size() < 10) {
        const Product &product = products.at(next++ % products.size());
        if (product.trackInventory && !shop.pos->soldOut(product))
            cart.add(product);
    }
}

void BM_OfflineCheckout(benchmark::State &state)
{
    static const bool fonts = registerAppFonts(); // the receipt is drawn in the program's own font
    bench::PrintingShop &till = ::till();
    bench::Shop &shop = till.shop;
    if (!fonts || !ready(state, shop))
        return;
    fillQueue(shop, int(state.range(0)));
    const quint16 port = shop.office.port();
    shop.office.stop();
    CartState cart;
    qsizetype next = 0;
    for (auto _ : state) {
        fillCart(cart, shop, next);
        QElapsedTimer clock;
        till.printer.expectReceipt(&clock);
        clock.start();
        const CheckoutResult result = test::await(shop.pos->checkout(cart, {}));
        if (!result.receipt.unsynced) {
            state.SkipWithError("the sale was not queued");
            break;
        }
        if (!test::waitUntil([&] { return till.printer.printedAtNs().has_value(); }, 30000)) {
            state.SkipWithError("no receipt printed");
            break;
        }
        state.SetIterationTime(double(*till.printer.printedAtNs()) / 1e9);
        // The printer lingers on the connection after the last byte; the next sale must not queue behind it.
        test::waitUntil([&] { return result.printJob.isDone(); }, 30000);
    }
    if (!shop.office.start(port))
        state.SkipWithError("the back office could not listen again on its port");
}
BENCHMARK(BM_OfflineCheckout)->Apply(queueLengths)->UseManualTime()->Unit(benchmark::kMillisecond);

// The demo back office apart, taking every batch at once, and a till signed in to it. In the same
// process the office would answer between the client's writes and hide what the network costs.
struct SyncingShop {
    bench::DemoBackOffice office{0, {QStringLiteral("--take-syncs-unkept")}};
    bench::Shop shop{office.url(), QString()};
    bool loaded = office.started() && bench::signInAsDemoCashier(shop) && shop.init();
};

void BM_SyncQueue(benchmark::State &state)
{
    SyncingShop &syncing = bench::keptForRun<SyncingShop>(0, [] { return std::make_unique<SyncingShop>(); });
    if (!syncing.loaded) {
        state.SkipWithError("the till could not start against the back office apart");
        return;
    }
    bench::Shop &shop = syncing.shop;
    for (auto _ : state) {
        state.PauseTiming();
        fillQueue(shop, int(state.range(0)));
        state.ResumeTiming();
        test::await(shop.pos->syncNow());
        if (shop.pos->pendingCount() != 0) {
            state.SkipWithError("sales were left in the queue");
            break;
        }
    }
}
BENCHMARK(BM_SyncQueue)->Apply(syncLengths)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QGuiApplication)
