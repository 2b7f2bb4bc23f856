// Targets: the kitchen display over the test back office on loopback, from pushing the screen to every
// ticket laid out and drawn: linear in the orders, 2,000 within a second; a poll whose answer is unchanged
// a small fraction of that; a poll that brings one new order among 2,000 about one ticket's cost above it.
// The screen runs in the program's theme, at a kitchen monitor's 1920 x 1080.
#include "kitchen_orders.h"
#include "qt_benchmark_main.h"
#include "screens/backoffice/kds_screen.h"
#include "screens/backoffice/kds_ticket.h"
#include "shop_fixture.h"
#include "support/fake_clock.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

using namespace tamrik;

namespace {

constexpr int kItemsPerOrder = 10;
constexpr int kWaitLimitMs = 300'000;

// The orders' waits are read against a clock that stands still: an answer served twice is the same answer.
const test::FakeClock &kitchenClock()
{
    static const test::FakeClock clock(QDateTime::currentDateTime());
    return clock;
}

QJsonArray asArray(const QList<QJsonObject> &orders)
{
    QJsonArray array;
    for (const QJsonObject &order : orders)
        array.append(order);
    return array;
}

// A back office with no products and the kitchen's orders, and a till over it. The theme is the program's:
// every new widget goes through its style sheet.
bench::Shop &kitchen()
{
    return bench::keptForRun<bench::Shop>(0, [] {
        AppTheme::light().apply(*qApp);
        return std::make_unique<bench::Shop>(0);
    });
}

void serve(bench::Shop &shop, const QList<QJsonObject> &orders)
{
    shop.office.setCollection(TestBackOffice::kKdsOrders, asArray(orders));
}

// Runs the event loop until done() holds, woken by the answer's bytes rather than by a fixed sleep, so the
// figures carry no polling step; false after the limit.
template <typename Done> bool runUntil(Done done)
{
    QTimer wake; // WaitForMoreEvents returns at least this often
    wake.start(100);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > kWaitLimitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// What the event loop does before the kitchen sees the frame: tickets gone deleted, new ones shown, all laid
// out and drawn.
void settle(QWidget &window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    window.repaint();
}

bool showsAll(const KdsScreen &screen, int orders)
{
    return !screen.loading() && screen.tickets().size() == orders && screen.tickets().last()->isVisible();
}

struct KitchenWindow {
    QWidget window;
    KdsScreen *screen = nullptr;

    KitchenWindow() { window.resize(1920, 1080); }
    // Pushes the screen, as the hub does, and waits for every ticket of the answer.
    bool open(bench::Shop &shop, int orders)
    {
        screen = new KdsScreen(PosScope{shop.pos.get()}, KdsScreen::kPollInterval, &kitchenClock(), &window);
        screen->setGeometry(window.rect());
        window.show();
        screen->show();
        const bool shown = runUntil([&] { return showsAll(*screen, orders); });
        settle(window);
        return shown;
    }
    // A poll, as the timer starts it, and its answer applied.
    bool poll()
    {
        const QJsonObject *before = screen->orders().constData();
        screen->_load(true);
        // Every answer is a list of its own: the list changes when the answer was applied.
        const bool applied = runUntil([&] { return screen->orders().constData() != before; });
        settle(window);
        return applied;
    }
};

// Pushes the screen over orders of that many items, and takes it down again outside the timing.
void showKitchen(benchmark::State &state, int items)
{
    const int count = int(state.range(0));
    bench::Shop &shop = kitchen();
    serve(shop, bench::kitchenOrders(count, items, kitchenClock().now()));
    for (auto _ : state) {
        auto window = std::make_unique<KitchenWindow>();
        if (!window->open(shop, count)) {
            state.SkipWithError("the screen did not show a ticket per order");
            break;
        }
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_KitchenDisplayShows(benchmark::State &state)
{
    showKitchen(state, kItemsPerOrder);
}
BENCHMARK(BM_KitchenDisplayShows)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// A day's backlog of long orders.
void BM_KitchenDisplayShowsLongOrders(benchmark::State &state)
{
    showKitchen(state, 50);
}
BENCHMARK(BM_KitchenDisplayShowsLongOrders)->Arg(2000)->Unit(benchmark::kMillisecond);

// Polls of an open screen. With one new order, each answer drops the order the one before brought and
// brings another in its place, in the middle of the grid.
void pollKitchen(benchmark::State &state, bool oneNew)
{
    const int count = int(state.range(0));
    bench::Shop &shop = kitchen();
    const QList<QJsonObject> orders = bench::kitchenOrders(count, kItemsPerOrder, kitchenClock().now());
    QList<QJsonObject> answers[2] = {orders, orders};
    if (oneNew) {
        for (int a = 0; a < 2; ++a)
            answers[a][count / 2].insert(QStringLiteral("id"), QStringLiteral("kds-new-%1").arg(a));
    }
    serve(shop, answers[0]);
    KitchenWindow window;
    if (!window.open(shop, count)) {
        state.SkipWithError("the screen did not show a ticket per order");
        return;
    }
    int answer = 0;
    for (auto _ : state) {
        state.PauseTiming();
        serve(shop, answers[++answer % 2]);
        state.ResumeTiming();
        if (!window.poll() || !showsAll(*window.screen, count)) {
            state.SkipWithError("a poll's answer was not shown");
            break;
        }
    }
}

void BM_KitchenDisplayRefreshUnchanged(benchmark::State &state)
{
    pollKitchen(state, false);
}
BENCHMARK(BM_KitchenDisplayRefreshUnchanged)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_KitchenDisplayOneNewOrder(benchmark::State &state)
{
    pollKitchen(state, true);
}
BENCHMARK(BM_KitchenDisplayOneNewOrder)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QApplication)
