// What a cashier waits for between the start of a session and a grid full of products.
// - BM_CachedCatalogToGridPainted/N: a till that starts from its cached catalog of N products, timed from
//   the controller's start (as a sign-in makes it) to the first frame of the selling screen's grid with its
//   cards, with the back office out of reach, as after a day offline. Targets <= 150 ms at 20,000 and
//   <= 375 ms at 50,000 ("cards" tells how many the grid holds: the till reads at most 200 pages of 100).
// - BM_FirstSignInToGridPainted/N: a till's first sign-in, nothing cached, from the sign-in request to the
//   grid's first frame, the whole catalog and stock coming from the demo back office in a process of its
//   own. Target <= 5 s at 20,000.
#include "components/product_grid.h"
#include "core/detached_task.h"
#include "program_session.h"
#include "qt_benchmark_main.h"
#include "screens/cashier/pos_screen.h"
#include "services/auth_service.h"
#include "shop_fixture.h"
#include "state/auth_state.h"
#include "state/locale_controller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <chrono>
#include <functional>

using namespace tamrik;

namespace {

void catalogSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000);
#ifdef NDEBUG
    b->Arg(5000)->Arg(20000)->Arg(50000);
#endif
}

void firstSignInSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000);
#ifdef NDEBUG
    b->Arg(20000);
#endif
}

// A cached shop's store holds the catalog and stock of one online start, and its back office then goes
// away; an online one has nothing cached and signs in each round to the demo back office in a process of
// its own, so the office's work never runs between the till's: the one outside when there is one (started
// with "--products N", N as the benchmark's argument), or else one started here.
struct TillShop {
    TillShop(int products, bool cached)
        : apart(cached ? nullptr : std::make_unique<bench::DemoBackOffice>(products)),
          cachedShop(cached ? std::make_unique<bench::Shop>(products) : nullptr),
          onlineTill(cached ? nullptr : std::make_unique<bench::Till>(apart->url(), QString())),
          shop(cached ? *cachedShop : *onlineTill),
          watcher(cached ? static_cast<ConnectivityService *>(&offline) : &online)
    {
        if (cached) {
            loaded = shop.init();
            cachedShop->office.stop();
        } else {
            loaded = apart->started();
        }
        authService = std::make_unique<AuthService>(*shop.api, shop.tokens);
        auth = std::make_unique<AuthState>(*authService, shop.tokens);
    }

    std::shared_ptr<PosController> newController(LocalStore &store)
    {
        return PosController::create(
            {shop.catalog.get(), &connectivity, &shop.printer, shop.sales.get(), shop.shifts.get(), &store});
    }

    std::unique_ptr<bench::DemoBackOffice> apart;
    std::unique_ptr<bench::Shop> cachedShop;
    std::unique_ptr<bench::Till> onlineTill;
    bench::Till &shop;
    bool loaded = false;
    bench::OfflineWatcher offline;
    bench::OnlineWatcher online;
    ConnectivityService *watcher;
    Connectivity2 connectivity{watcher};
    std::unique_ptr<AuthService> authService;
    std::unique_ptr<AuthState> auth;
    LocaleController locale{shop.prefs, QStringLiteral("ar")};
};

TillShop &shopOf(int products, bool cached)
{
    return bench::keptForRun<TillShop>(std::pair{products, cached},
                                       [=] { return std::make_unique<TillShop>(products, cached); });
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

// Each round: signIn when given (false when it failed), a controller started over store, the selling screen
// made, timed to its grid's first frame.
void timeToGridPainted(benchmark::State &state, TillShop &shop, const std::function<LocalStore &()> &storeOfRound,
                       const std::function<bool()> &signIn = {})
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.setLayoutDirection(Qt::RightToLeft);
    window.resize(1280, 800);
    window.show();
    QCoreApplication::processEvents();
    qsizetype shown = 0;
    for (auto _ : state) {
        LocalStore &store = storeOfRound();
        QElapsedTimer clock;
        clock.start();
        if (signIn && !signIn()) {
            state.SkipWithError("the sign-in failed");
            return;
        }
        std::shared_ptr<PosController> pos = shop.newController(store);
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
        // Whatever the start still has to do ends before the next one.
        while (!started)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        delete screen;
        pos->dispose();
        QCoreApplication::processEvents();
    }
    state.counters["cards"] = double(shown);
}

void BM_CachedCatalogToGridPainted(benchmark::State &state)
{
    TillShop &shop = shopOf(int(state.range(0)), true);
    if (!shop.loaded) {
        state.SkipWithError("the catalog did not load from the back office");
        return;
    }
    timeToGridPainted(state, shop, [&]() -> LocalStore & { return shop.shop.store; });
}
BENCHMARK(BM_CachedCatalogToGridPainted)
    ->Apply(catalogSizes)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_FirstSignInToGridPainted(benchmark::State &state)
{
    TillShop &shop = shopOf(int(state.range(0)), false);
    if (!shop.loaded) {
        state.SkipWithError("the back office did not start");
        return;
    }
    // A store of its own each round, in a folder of its own: nothing cached.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<LocalStore> store;
    timeToGridPainted(
        state, shop,
        [&]() -> LocalStore & {
            store.reset();
            folder = std::make_unique<QTemporaryDir>();
            store = std::make_unique<LocalStore>(QStringLiteral("first"), folder->path());
            return *store;
        },
        [&shop] {
            return test::await(shop.auth->login(QString(kDemoCashierIdentifier), QString(kDemoCashierPassword), false));
        });
}
BENCHMARK(BM_FirstSignInToGridPainted)
    ->Apply(firstSignInSizes)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QApplication)
