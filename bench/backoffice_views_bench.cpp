// Targets, all on the UI thread: products, 10,000: a keystroke's filter within 10 ms and an apply within
// 150 ms; inventory, 20,000 rows: their cells and the apply within 300 ms; customers, 10,000 for a manager
// (edit and suspend on every row): an apply within 300 ms; the kitchen grid of 100 orders of 10 items
// rebuilt (on every poll) within 50 ms.
#include "kitchen_orders.h"
#include "qt_benchmark_main.h"

#include "components/records_model.h"
#include "components/records_table.h"
#include "core/api_client.h"
#include "core/preferences.h"
#include "core/token_store.h"
#include "screens/backoffice/customers_screen.h"
#include "screens/backoffice/inventory_screen.h"
#include "screens/backoffice/kds_screen.h"
#include "screens/backoffice/kds_ticket.h"
#include "screens/backoffice/products_screen.h"
#include "state/pos_controller.h"
#include "support/auth_state_probe.h"
#include "support/fake_secure_storage.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

namespace tamrik {
struct PosControllerProbe {
    static void hold(PosController &pos, QList<Product> products, QList<Customer> customers)
    {
        pos._products = std::move(products);
        pos._customers = std::move(customers);
        pos.notifyListeners();
    }
    static void notify(PosController &pos) { pos.notifyListeners(); }
};
} // namespace tamrik

using namespace tamrik;

namespace {

QList<Product> products(int n)
{
    QList<Product> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        Product p;
        p.id = QStringLiteral("prd-%1").arg(i);
        p.sku = QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'));
        if (i % 5 != 0)
            p.barcode = QStringLiteral("628%1").arg(1000000 + i);
        p.name = QStringLiteral("قهوة عربية %1").arg(i);
        p.categoryName = QStringLiteral("مشروبات");
        p.sellingPrice = 12.5 + i % 300;
        p.purchasePrice = 7.25 + i % 200;
        p.reorderPoint = i % 2 ? 5 : 2.5;
        list.append(p);
    }
    return list;
}

QList<Customer> customers(int n)
{
    QList<Customer> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i) {
        Customer c;
        c.id = QStringLiteral("cus-%1").arg(i);
        c.name = QStringLiteral("عميل رقم %1").arg(i);
        c.phone = QStringLiteral("05%1").arg(10000000 + i * 37);
        if (i % 3 == 0)
            c.email = QStringLiteral("c%1@example.com").arg(i);
        c.creditLimit = 500 * (i % 7);
        list.append(c);
    }
    return list;
}

struct Controller {
    std::shared_ptr<PosController> pos = PosController::create({});
    Controller() { PosControllerProbe::hold(*pos, products(10000), customers(10000)); }
};

void BM_ProductsKeystroke10k(benchmark::State &state)
{
    Controller c;
    ProductsScreen screen(PosScope{c.pos.get()});
    screen.resize(1400, 900);
    screen.show();
    QLineEdit *search = screen.table()->searchField();
    // Alternating texts: a narrowing one and the one before it, as typing and erasing do.
    const QString texts[] = {QStringLiteral("sku-0012"), QStringLiteral("sku-001")};
    int i = 0;
    for (auto _ : state)
        search->setText(texts[i++ % 2]);
    if (screen.table()->model()->rowCount() == 0)
        state.SkipWithError("the search found nothing");
}
BENCHMARK(BM_ProductsKeystroke10k)->Unit(benchmark::kMillisecond);

void BM_ProductsApply10k(benchmark::State &state)
{
    Controller c;
    ProductsScreen screen(PosScope{c.pos.get()});
    screen.resize(1400, 900);
    screen.show();
    for (auto _ : state) {
        // A catalog refresh: every row made again, the whole table applied and drawn.
        PosControllerProbe::notify(*c.pos);
        screen.repaint();
    }
    if (screen.table()->model()->rowCount() != 10000)
        state.SkipWithError("not every product is listed");
}
BENCHMARK(BM_ProductsApply10k)->Unit(benchmark::kMillisecond);

void BM_InventoryRowsAndApply20k(benchmark::State &state)
{
    QList<QJsonObject> rows;
    rows.reserve(20000);
    for (int i = 0; i < 20000; ++i)
        rows.append(QJsonObject{
            {QStringLiteral("product"), QJsonObject{{QStringLiteral("name"), QStringLiteral("منتج %1").arg(i)},
                                                    {QStringLiteral("sku"), QStringLiteral("SKU-%1").arg(i)},
                                                    {QStringLiteral("reorderPoint"), 5}}},
            {QStringLiteral("warehouse"), QJsonObject{{QStringLiteral("name"), QStringLiteral("الفرع الرئيسي")}}},
            {QStringLiteral("location"), QJsonObject{{QStringLiteral("code"), QStringLiteral("A-%1").arg(i % 50)}}},
            {QStringLiteral("currentQuantity"), i % 40},
            {QStringLiteral("reservedQuantity"), QStringLiteral("2")},
            {QStringLiteral("damagedQuantity"), 0.5}});
    InventoryScreen screen(PosScope{});
    screen.resize(1400, 900);
    screen.show();
    for (auto _ : state) {
        screen.applyRows(rows);
        screen.repaint();
    }
    if (screen.table()->model()->rowCount() != 20000)
        state.SkipWithError("not every stock row is listed");
}
BENCHMARK(BM_InventoryRowsAndApply20k)->Unit(benchmark::kMillisecond);

void BM_CustomersApply10kManager(benchmark::State &state)
{
    Controller c;
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("preferences.json")));
    test::FakeSecureStorage secure;
    TokenStore tokens(secure, prefs);
    ApiClient api(tokens, QStringLiteral("http://127.0.0.1:9/api/v1"));
    test::HeldAuth auth(api, tokens);
    auth.hold(test::HeldAuth::user(QStringLiteral("manager")));
    CustomersScreen screen(PosScope{c.pos.get(), &auth.state});
    screen.resize(1400, 900);
    screen.show();
    for (auto _ : state) {
        PosControllerProbe::notify(*c.pos);
        screen.repaint();
    }
    if (screen.table()->model()->rows().at(0).at(5).actions.size() != 2)
        state.SkipWithError("a manager's rows lack their edit and suspend controls");
}
BENCHMARK(BM_CustomersApply10kManager)->Unit(benchmark::kMillisecond);

// What the event loop does after a poll's answer: old tickets deleted, new ones shown, all laid out and drawn.
// Delivering only some kinds of posted events would leave the rest queued for good, and every later rebuild
// would scan them.
void settleGrid()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A poll's answer in which every ticket changes (wait, accent, step), or, with the second argument, every
// order is a new one. The first argument is the number of answers applied before the timed ones: a kitchen
// screen stays open for hours, and its rebuild must not slow down.
void BM_KdsGrid100x10(benchmark::State &state)
{
    const bool freshIds = state.range(1) != 0;
    // The program runs under its style sheet, which every new widget goes through. This is the file's last
    // benchmark, so the others keep the plain look their figures were taken with.
    static const bool themed = [] {
        AppTheme::light().apply(*qApp);
        return true;
    }();
    (void)themed;
    KdsScreen screen(PosScope{});
    screen.resize(1600, 1000);
    screen.show();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QJsonObject> answers[2] = {bench::kitchenOrders(100, 10, now, 0, freshIds),
                                     bench::kitchenOrders(100, 10, now, 1, freshIds)};
    int answer = 0;
    for (int i = 0; i < state.range(0); ++i) {
        screen.applyOrders(answers[++answer % 2]);
        settleGrid();
    }
    for (auto _ : state) {
        screen.applyOrders(answers[++answer % 2]);
        settleGrid();
    }
    if (screen.tickets().size() != 100 || !screen.tickets().first()->isVisible())
        state.SkipWithError("the grid does not show one ticket per order");
}
BENCHMARK(BM_KdsGrid100x10)
    ->ArgNames({"earlierAnswers", "newOrders"})
    ->Args({0, 0})
    ->Args({40, 0})
    ->Args({0, 1})
    ->Args({40, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QApplication)
