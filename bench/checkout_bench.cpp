// BM_CheckoutToLastReceiptByte/lines:L/products:N: a sale of L lines from "Issue" to the last receipt byte
// on a network printer (a loopback listener), against the demo back office with N products in a process of
// its own. Targets: within 60 ms beyond the back office's own answer to the same sale ("beyond_ms"),
// whatever the catalog size, for a 10-line cart; the whole within 300 ms for a 200-line cart. The back
// office's answer is timed in the same run (the same payload posted bare, "office_ms"), so "beyond_ms"
// holds on a busy machine.
#include "core/fonts.h"
#include "printing_shop.h"
#include "program_session.h"
#include "qt_benchmark_main.h"
#include "state/cart_state.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

#include <benchmark/benchmark.h>

using namespace tamrik;

namespace {

using ApartTill = bench::PrintingTill<bench::Till>;

// The demo back office apart, and a till signed in to it whose receipts go to the loopback printer.
struct CheckoutShop {
    explicit CheckoutShop(int products) : office(products), till(office.url(), QString())
    {
        ready = office.started() && bench::signInAsDemoCashier(till.shop) && till.shop.init();
    }
    bench::DemoBackOffice office;
    ApartTill till;
    bool ready = false;
};

CheckoutShop &shopOf(int products)
{
    return bench::keptForRun<CheckoutShop>(products, [products] { return std::make_unique<CheckoutShop>(products); });
}

// A cart of distinct products in stock, a different run of them for each sale so stock never runs out.
void fillCart(CartState &cart, const PosController &pos, int lines, int sale)
{
    cart.clear();
    const QList<Product> &products = pos.products();
    qsizetype at = qsizetype(sale) * lines % products.size();
    for (qsizetype tried = 0; cart.lines().size() < lines && tried < products.size(); ++tried) {
        const Product &p = products.at((at + tried) % products.size());
        if (pos.stock().value(p.id, 0) >= 1)
            cart.add(p);
    }
}

// Milliseconds the back office takes to answer POST /sales with this cart's payload, sent bare.
double officeAnswerMs(ApartTill &s, const CartState &cart)
{
    const QJsonObject payload = SalesService::buildPayload(
        QUuid::createUuid().toString(QUuid::WithoutBraces), s.shop.pos->defaultWarehouse()->id, PayMethod::cash,
        cart.lines(), cart.taxRateEffective(), cart.overallDiscount());
    static QNetworkAccessManager bare;
    QNetworkRequest request(QUrl(s.shop.api->baseUrl() + QStringLiteral("/sales")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + s.shop.tokens.accessToken().value_or(QString()).toUtf8());
    const QByteArray body = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QNetworkReply> reply(bare.post(request, body));
    if (!test::waitUntil([&] { return reply->isFinished(); }, 30000) || reply->error() != QNetworkReply::NoError)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

QCoro::Task<> runCheckout(PosController &pos, const CartState &cart, CheckoutOptions options,
                          std::optional<CheckoutResult> &result, QString &error)
{
    try {
        QCoro::Task<CheckoutResult> checkout = pos.checkout(cart, std::move(options));
        result = co_await checkout;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("checkout failed");
    }
}

void BM_CheckoutToLastReceiptByte(benchmark::State &state)
{
    static const bool fonts = registerAppFonts(); // the receipt is drawn in the program's own font
    if (!fonts) {
        state.SkipWithError("the program's font did not load");
        return;
    }
    const int lines = int(state.range(0));
    CheckoutShop &checkoutShop = shopOf(int(state.range(1)));
    ApartTill &s = checkoutShop.till;
    PosController &pos = *s.shop.pos;
    if (!checkoutShop.ready || !pos.catalogLoaded()) {
        state.SkipWithError(("the catalog did not load: " + pos.loadError().value_or(QString())).toStdString().c_str());
        return;
    }
    CartState cart;
    cart.setSellableCap(pos.sellableCapFn());
    static int sales = 0;
    double checkoutMs = 0;
    double officeMs = 0;
    for (auto _ : state) {
        fillCart(cart, pos, lines, ++sales);
        const double office = officeAnswerMs(s, cart);
        CheckoutOptions options;
        options.method = PayMethod::cash;
        options.paidAmount = cart.total();
        std::optional<CheckoutResult> result;
        QString error;
        QElapsedTimer clock;
        s.printer.expectReceipt(&clock);
        clock.start();
        QCoro::Task<> run = runCheckout(pos, cart, options, result, error);
        const bool printed = test::waitUntil([&] { return s.printer.printedAtNs() || !error.isEmpty(); }, 30000);
        if (!printed || !error.isEmpty() || office < 0) {
            state.SkipWithError(("no receipt printed: " + error).toStdString().c_str());
            return;
        }
        const double ms = double(*s.printer.printedAtNs()) / 1e6;
        state.SetIterationTime(ms / 1000);
        checkoutMs += ms;
        officeMs += office;
        // The printer lingers on the connection after the last byte; the next sale must not queue behind it.
        test::waitUntil([&] { return run.isReady() && result->printJob.isDone(); }, 30000);
    }
    const double n = double(state.iterations());
    state.counters["office_ms"] = officeMs / n;
    state.counters["beyond_ms"] = (checkoutMs - officeMs) / n;
}

// Lines, then products. Loading a shop-sized catalog takes minutes in a debug build with the sanitizers,
// where CI only checks that the benchmark runs.
void cartsAndCatalogs(benchmark::internal::Benchmark *b)
{
    b->ArgNames({"lines", "products"});
    b->Args({10, 1000});
#ifdef NDEBUG
    b->Args({10, 20000})->Args({200, 1000})->Args({200, 20000});
#endif
}
BENCHMARK(BM_CheckoutToLastReceiptByte)->Apply(cartsAndCatalogs)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QGuiApplication)
