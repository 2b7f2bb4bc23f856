// Targets: a keystroke in the selling screen's product search, through the filter and the grid's
// redraw, within 2 ms at 20,000 products and within 2.5 times a bare contains-scan of the same folded
// names (the yardstick, measured in the same run). The frame is the one the event loop paints after the
// key: the posted events, the update request among them, paint and flush what the key made dirty, in
// the application's own theme.
#include "components/product_grid.h"
#include "core/arabic_digits.h"
#include "qt_benchmark_main.h"
#include "screens/catalog_pane.h"
#include "shop_fixture.h"
#include "theme/app_theme.h"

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

// Counts the paints of a grid and remembers the first product each one showed.
struct FramesSeen : QObject {
    explicit FramesSeen(ProductGrid *grid) : grid(grid) { grid->viewport()->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            firstShown = grid->productCount() > 0 ? grid->productAt(0).id : QString();
        }
        return false;
    }
    ProductGrid *grid;
    int count = 0;
    QString firstShown;
};

// The first product a search for query shows, by a plain scan: the first match in stock, else the first match.
QString firstMatch(const PosController &pos, const QString &query)
{
    const QString q = foldArabic(query);
    std::optional<QString> soldOut;
    for (const Product &p : pos.products()) {
        if (!foldArabic(p.name).contains(q) && !foldArabic(p.sku).contains(q) &&
            !foldArabic(p.barcode.value_or(QString())).contains(q))
            continue;
        if (!pos.soldOut(p))
            return p.id;
        if (!soldOut)
            soldOut = p.id;
    }
    return soldOut.value_or(QString());
}

void BM_SearchKeystrokeToFrame(benchmark::State &state)
{
    bench::Shop &shop = shopOf(int(state.range(0)));
    if (!shop.pos->catalogLoaded()) {
        state.SkipWithError(
            ("the catalog did not load: " + shop.pos->loadError().value_or(QString())).toStdString().c_str());
        return;
    }
    static const bool themed = [] {
        AppTheme::light().apply(*qApp);
        return true;
    }();
    Q_UNUSED(themed);
    CatalogPane pane(PosScope{shop.pos.get()});
    pane.resize(900, 800);
    pane.show();
    QCoreApplication::processEvents();
    auto *search = pane.findChild<QLineEdit *>(QStringLiteral("productSearch"));
    search->setFocus();
    auto *grid = pane.findChild<ProductGrid *>();
    // Each frame must show the new answer: the grid's paints are counted with the first product they show.
    FramesSeen frames(grid);
    const QString firstWithLetter = firstMatch(*shop.pos, kLetter);
    const QString firstOfAll = firstMatch(*shop.pos, QString());
    bool typed = false;
    qsizetype shown = 0;
    for (auto _ : state) {
        const int before = frames.count;
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier,
                        typed ? QString() : kLetter);
        QCoreApplication::sendEvent(search, &press);
        QCoreApplication::sendPostedEvents();
        typed = !typed;
        if (frames.count == before || frames.firstShown != (typed ? firstWithLetter : firstOfAll)) {
            state.SkipWithError("a keystroke did not paint a frame showing its answer");
            break;
        }
        if (typed)
            shown = grid->productCount();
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
