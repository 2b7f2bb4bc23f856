// What a cashier waits for when the till has been offline, at 20,000 products with the stock cached.
// BM_OfflineCheckout/N: a checkout while the back office cannot be reached, with N sales already queued, from
// the tap to the last byte of its receipt on a loopback printer (the sale queued and written to disk, the
// stock saved). Target <= 60 ms, flat in N up to 10,000. The sync of such a queue is sync_queue_bench's.
#include "core/fonts.h"
#include "printing_shop.h"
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
    bench::fillQueue(shop.store, int(state.range(0)));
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

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QGuiApplication)
