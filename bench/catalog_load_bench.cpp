// Target: a till that starts from its cached catalog shows the selling screen's grid within 150 ms at
// 20,000 products. Timed from the controller's start (as a sign-in makes it) to the first frame of the
// grid with its cards, with the back office out of reach, as after a day offline.
#include "components/product_grid.h"
#include "core/detached_task.h"
#include "qt_benchmark_main.h"
#include "screens/pos_screen.h"
#include "services/auth_service.h"
#include "shop_fixture.h"
#include "state/auth_state.h"
#include "state/locale_controller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <chrono>
#include <map>

using namespace tamrik;

namespace {

void catalogSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000);
#ifdef NDEBUG
    b->Arg(5000)->Arg(20000);
#endif
}

// A shop whose store holds the catalog and stock of one online start; its back office then goes away.
struct CachedShop {
    explicit CachedShop(int products) : shop(products)
    {
        loaded = shop.init();
        shop.office.stop();
        authService = std::make_unique<AuthService>(*shop.api, shop.tokens);
        auth = std::make_unique<AuthState>(*authService, shop.tokens);
    }

    std::shared_ptr<PosController> newController()
    {
        return PosController::create(
            {shop.catalog.get(), &connectivity, &shop.printer, shop.sales.get(), shop.shifts.get(), &shop.store});
    }

    bench::Shop shop;
    bool loaded = false;
    bench::OfflineWatcher watcher;
    Connectivity2 connectivity{&watcher};
    std::unique_ptr<AuthService> authService;
    std::unique_ptr<AuthState> auth;
    LocaleController locale{shop.prefs, QStringLiteral("ar")};
};

CachedShop &shopOf(int products)
{
    static std::map<int, std::unique_ptr<CachedShop>> shops;
    auto &shop = shops[products];
    if (!shop)
        shop = std::make_unique<CachedShop>(products);
    return *shop;
}

QCoro::Task<void> start(std::shared_ptr<PosController> pos, bool &done)
{
    try {
        co_await pos->init();
    } catch (...) {
    }
    done = true;
}

// Raised by the grid's first frame that shows cards.
class FramePainted : public QObject
{
public:
    explicit FramePainted(ProductGrid *grid) : _grid(grid) { grid->viewport()->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && _grid->productCount() > 0)
            seen = true;
        return false;
    }

private:
    ProductGrid *_grid;
};

void BM_CachedCatalogToGridPainted(benchmark::State &state)
{
    CachedShop &shop = shopOf(int(state.range(0)));
    if (!shop.loaded) {
        state.SkipWithError("the catalog did not load from the back office");
        return;
    }
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(1280, 800);
    window.show();
    QCoreApplication::processEvents();
    qsizetype shown = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::shared_ptr<PosController> pos = shop.newController();
        bool started = false;
        startDetached(start(pos, started));
        auto *screen = new PosScreen(PosScope{pos.get(), shop.auth.get(), nullptr, &shop.locale});
        layout->addWidget(screen);
        auto *grid = screen->findChild<ProductGrid *>();
        FramePainted painted(grid);
        while (!painted.seen)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(std::chrono::duration<double>(clock.nsecsElapsed() / 1e9).count());
        shown = grid->productCount();
        // Whatever the start still has to do (the failed refresh) ends before the next one.
        while (!started)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        delete screen;
        pos->dispose();
        QCoreApplication::processEvents();
    }
    state.counters["cards"] = double(shown);
}
BENCHMARK(BM_CachedCatalogToGridPainted)
    ->Apply(catalogSizes)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QApplication)
