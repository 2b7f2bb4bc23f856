// Targets: a keystroke in the selling screen's product search, through the filter and the grid's
// redraw, within 2 ms at 20,000 products and within 2.5 times a bare contains-scan of the same folded
// names (the yardstick, measured in the same run), for whole words typed and taken back a letter at a time. The frame
// is the one the event loop paints after the key: the posted events, the update request among them, paint and flush
// what the key made dirty, in the application's own theme. The whole selling screen is shown, right to left, at a
// cashier's 1280 x 800.
#include "components/product_grid.h"
#include "core/arabic_digits.h"
#include "qt_benchmark_main.h"
#include "screens/cashier/pos_screen.h"
#include "services/auth_service.h"
#include "shop_fixture.h"
#include "state/auth_state.h"
#include "state/locale_controller.h"
#include "theme/app_theme.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace tamrik;

namespace {

// Typed a letter at a time and taken back the same way: a cashier's search for a product by its name.
const QString kWords = QStringLiteral("حليب طازج");

// The field after each keystroke of one round: the words growing, then shrinking back to empty.
QStringList typedTexts()
{
    QStringList texts;
    for (qsizetype n = 1; n <= kWords.size(); ++n)
        texts.append(kWords.left(n));
    for (qsizetype n = kWords.size() - 1; n >= 0; --n)
        texts.append(kWords.left(n));
    return texts;
}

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
    return bench::keptForRun<bench::Shop>(products, [products] {
        auto shop = std::make_unique<bench::Shop>(products);
        shop->init();
        return shop;
    });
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

// The positions of the products a search for query shows, by a plain scan, in catalog order.
QList<qsizetype> matchesOf(const PosController &pos, const QString &query)
{
    const QString q = foldArabic(query);
    QList<qsizetype> out;
    const QList<Product> &products = pos.products();
    for (qsizetype i = 0; i < products.size(); ++i) {
        const Product &p = products.at(i);
        if (foldArabic(p.name).contains(q) || foldArabic(p.sku).contains(q) ||
            foldArabic(p.barcode.value_or(QString())).contains(q))
            out.append(i);
    }
    return out;
}

// The first product a search for query shows: the first match in stock, else the first match.
QString firstMatch(const PosController &pos, const QString &query)
{
    const QList<qsizetype> matches = matchesOf(pos, query);
    for (const qsizetype i : matches) {
        if (!pos.soldOut(pos.products().at(i)))
            return pos.products().at(i).id;
    }
    return matches.isEmpty() ? QString() : pos.products().at(matches.first()).id;
}

// The selling screen over a shop's catalog in a cashier's window, shown, its search field focused.
struct SearchPane {
    explicit SearchPane(bench::Shop &shop)
        : authService(*shop.api, shop.tokens), auth(authService, shop.tokens), locale(shop.prefs, QStringLiteral("ar")),
          pane(PosScope{shop.pos.get(), &auth, nullptr, &locale})
    {
        static const bool themed = [] {
            AppTheme::light().apply(*qApp);
            return true;
        }();
        Q_UNUSED(themed);
        pane.setLayoutDirection(Qt::RightToLeft);
        pane.resize(1280, 800);
        pane.show();
        QCoreApplication::processEvents();
        search = pane.findChild<QLineEdit *>(QStringLiteral("productSearch"));
        search->setFocus();
        grid = pane.findChild<ProductGrid *>();
        frames = std::make_unique<FramesSeen>(grid);
    }
    // Delivers what the event loop would after a change of the field, the update request last, and
    // checks that the grid painted a frame showing first; a grid whose answer did not change (sameAnswer)
    // need not paint again.
    bool painted(const QString &first, bool sameAnswer = false)
    {
        const int before = frames->count;
        QCoreApplication::sendPostedEvents();
        return (frames->count > before || sameAnswer) && frames->firstShown == first;
    }

    AuthService authService;
    AuthState auth;
    LocaleController locale;
    PosScreen pane;
    QLineEdit *search;
    ProductGrid *grid;
    std::unique_ptr<FramesSeen> frames;
};

bench::Shop *loadedShop(benchmark::State &state)
{
    bench::Shop &shop = shopOf(int(state.range(0)));
    if (!shop.pos->catalogLoaded()) {
        state.SkipWithError(
            ("the catalog did not load: " + shop.pos->loadError().value_or(QString())).toStdString().c_str());
        return nullptr;
    }
    return &shop;
}

// Whole words typed a letter at a time, then taken back: each keystroke to its frame.
void BM_SearchKeystrokeToFrame(benchmark::State &state)
{
    bench::Shop *shop = loadedShop(state);
    if (!shop)
        return;
    SearchPane view(*shop);
    const QStringList texts = typedTexts();
    // A letter that leaves the answer as it was (a second letter that only the same names hold) paints
    // no new frame of the grid.
    QStringList firsts;
    QList<bool> sameAnswer;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        firsts.append(firstMatch(*shop->pos, texts.at(i)));
        const QString &before = texts.at((i + texts.size() - 1) % texts.size());
        sameAnswer.append(matchesOf(*shop->pos, texts.at(i)) == matchesOf(*shop->pos, before));
    }
    qsizetype next = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        const bool typing = texts.at(next).size() > view.search->text().size();
        QKeyEvent press(QEvent::KeyPress, typing ? Qt::Key_unknown : Qt::Key_Backspace, Qt::NoModifier,
                        typing ? texts.at(next).right(1) : QString());
        QCoreApplication::sendEvent(view.search, &press);
        if (view.search->text() != texts.at(next) || !view.painted(firsts.at(next), sameAnswer.at(next))) {
            state.SkipWithError("a keystroke did not paint a frame showing its answer");
            break;
        }
        if (texts.at(next) == kWords)
            shown = view.grid->productCount();
        next = (next + 1) % texts.size();
    }
    state.counters["matches"] = double(shown);
}
BENCHMARK(BM_SearchKeystrokeToFrame)->Apply(catalogSizes)->Unit(benchmark::kMillisecond);

// Each search brings cards the grid has not drawn lately: ninety two-digit queries in turn, more cards
// than the grid keeps pictures of.
void BM_SearchToFrameWithUnseenCards(benchmark::State &state)
{
    bench::Shop *shop = loadedShop(state);
    if (!shop)
        return;
    SearchPane view(*shop);
    QStringList queries, firsts;
    for (int n = 10; n < 100; ++n) {
        queries.append(QString::number(n));
        firsts.append(firstMatch(*shop->pos, queries.constLast()));
    }
    qsizetype next = 0;
    for (auto _ : state) {
        view.search->setText(queries.at(next));
        if (!view.painted(firsts.at(next))) {
            state.SkipWithError("a search did not paint a frame showing its answer");
            break;
        }
        next = (next + 1) % queries.size();
    }
}
BENCHMARK(BM_SearchToFrameWithUnseenCards)->Apply(catalogSizes)->Unit(benchmark::kMillisecond);

// The yardstick: what a keystroke costs at the least, one contains over each folded name, for the same
// texts in turn (an empty field matches every name).
void BM_BareContainsScan(benchmark::State &state)
{
    const bench::Shop &shop = shopOf(int(state.range(0)));
    QList<QString> names;
    for (const Product &p : shop.pos->products())
        names.append(foldArabic(p.name));
    QStringList queries;
    for (const QString &text : typedTexts())
        queries.append(foldArabic(text).trimmed());
    qsizetype next = 0;
    for (auto _ : state) {
        qsizetype hits = 0;
        const QString &q = queries.at(next);
        for (const QString &name : std::as_const(names))
            hits += name.contains(q);
        benchmark::DoNotOptimize(hits);
        next = (next + 1) % queries.size();
    }
}
BENCHMARK(BM_BareContainsScan)->Apply(catalogSizes)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QApplication)
