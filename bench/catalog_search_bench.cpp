// Targets: a keystroke in the selling screen's product search, through the filter and the grid's
// redraw, within 2 ms at 20,000 products and within 2.5 times a bare contains-scan of the same folded
// names (the yardstick, measured in the same run).
#include "components/product_grid.h"
#include "core/arabic_digits.h"
#include "qt_benchmark_main.h"
#include "screens/catalog_pane.h"
#include "shop_fixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <map>

using namespace tamrik;

namespace {

const QString kLetter = QStringLiteral("ق");

// Loading a shop-sized catalog through the back office takes minutes in a debug build with the
// sanitizers, where CI only checks that the benchmark runs.
void catalogSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000);
#ifdef NDEBUG
    b->Arg(5000)->Arg(20000);
#endif
}

bench::Shop &shopOf(int products)
{
    static std::map<int, std::unique_ptr<bench::Shop>> shops;
    auto &shop = shops[products];
    if (!shop) {
        shop = std::make_unique<bench::Shop>(products);
        shop->init();
    }
    return *shop;
}

void BM_SearchKeystrokeToFrame(benchmark::State &state)
{
    bench::Shop &shop = shopOf(int(state.range(0)));
    if (!shop.pos->catalogLoaded()) {
        state.SkipWithError(
            ("the catalog did not load: " + shop.pos->loadError().value_or(QString())).toStdString().c_str());
        return;
    }
    CatalogPane pane(PosScope{shop.pos.get()});
    pane.resize(900, 800);
    pane.show();
    QCoreApplication::processEvents();
    auto *search = pane.findChild<QLineEdit *>(QStringLiteral("productSearch"));
    search->setFocus();
    bool typed = false;
    qsizetype shown = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier,
                        typed ? QString() : kLetter);
        QCoreApplication::sendEvent(search, &press);
        pane.repaint();
        typed = !typed;
        if (typed)
            shown = pane.findChild<ProductGrid *>()->productCount();
    }
    state.counters["matches"] = double(shown);
}
BENCHMARK(BM_SearchKeystrokeToFrame)->Apply(catalogSizes)->Unit(benchmark::kMillisecond);

// The yardstick: what a keystroke costs at the least, one contains over each folded name.
void BM_BareContainsScan(benchmark::State &state)
{
    const bench::Shop &shop = shopOf(int(state.range(0)));
    QList<QString> names;
    for (const Product &p : shop.pos->products())
        names.append(foldArabic(p.name));
    const QString q = foldArabic(kLetter);
    qsizetype hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const QString &name : std::as_const(names))
            hits += name.contains(q);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["matches"] = double(hits);
}
BENCHMARK(BM_BareContainsScan)->Apply(catalogSizes)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QApplication)
