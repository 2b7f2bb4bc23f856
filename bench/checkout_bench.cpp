// Targets: a sale from "Issue" to the last receipt byte on a network printer (a loopback listener) within
// 60 ms beyond the back office's own answer to the same sale, whatever the catalog size, for a 10-line
// cart; within 300 ms for a 200-line cart. The back office's answer is timed in the same run (the same
// payload posted bare), so the "beyond_ms" counter holds on a busy machine.
#include "core/fonts.h"
#include "core/preferences.h"
#include "printing/manager_pos_printing.h"
#include "printing/printer_manager.h"
#include "qt_benchmark_main.h"
#include "shop_fixture.h"
#include "state/cart_state.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <map>

using namespace tamrik;

namespace {

// Bytes of an ESC/POS raster stream up to and including the cut, or 0 while it is not all there.
qsizetype completeStreamLength(const QByteArray &s)
{
    qsizetype at = 0;
    if (s.startsWith("\x1B\x70"))
        at += 5;
    at += 2; // ESC @
    while (at + 8 <= s.size() && s.at(at) == '\x1D' && s.at(at + 1) == 'v') {
        const qsizetype n = uchar(s.at(at + 4)) | uchar(s.at(at + 5)) << 8;
        const qsizetype d = uchar(s.at(at + 6)) | uchar(s.at(at + 7)) << 8;
        at += 8 + n * d;
    }
    constexpr qsizetype kFeedAndCut = 9;
    return at + kFeedAndCut <= s.size() && s.mid(at + 6, 3) == QByteArray("\x1D\x56\x00", 3) ? at + kFeedAndCut : 0;
}

// The printer: takes every connection and notes when the last byte of a whole receipt has arrived.
class LoopbackPrinter
{
public:
    LoopbackPrinter()
    {
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { take(socket->readAll()); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return _server.serverPort(); }
    void expectReceipt(const QElapsedTimer *clock)
    {
        _bytes.clear();
        _clock = clock;
        _printedAtNs.reset();
    }
    std::optional<qint64> printedAtNs() const { return _printedAtNs; }

private:
    void take(const QByteArray &bytes)
    {
        _bytes += bytes;
        if (!_printedAtNs && _clock && completeStreamLength(_bytes) > 0)
            _printedAtNs = _clock->nsecsElapsed();
    }
    QTcpServer _server;
    QByteArray _bytes;
    const QElapsedTimer *_clock = nullptr;
    std::optional<qint64> _printedAtNs;
};

// A till whose receipts go through the real printer manager to the loopback printer over TCP.
struct PrintingShop {
    explicit PrintingShop(int products) : shop(products, &printing) {}

    static PrinterSettings settingsFor(const LoopbackPrinter &printer)
    {
        PrinterSettings s;
        s.format = PrintFormat::thermal;
        s.backend = PrinterBackend::network;
        s.host = QStringLiteral("127.0.0.1");
        s.port = printer.port();
        s.paperWidth = PaperWidth::mm80;
        s.openDrawer = true;
        return s;
    }

    LoopbackPrinter printer;
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("printer-preferences.json"))};
    PrinterManager manager{settingsFor(printer), SecondaryPrinterConfig(), prefs};
    ManagerPosPrinting printing{manager};
    bench::Shop shop;
    QNetworkAccessManager bare;
};

PrintingShop &shopOf(int products)
{
    static std::map<int, std::unique_ptr<PrintingShop>> shops;
    auto &shop = shops[products];
    if (!shop) {
        shop = std::make_unique<PrintingShop>(products);
        shop->shop.init();
    }
    return *shop;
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
double officeAnswerMs(PrintingShop &s, const CartState &cart)
{
    const QJsonObject payload = SalesService::buildPayload(
        QUuid::createUuid().toString(QUuid::WithoutBraces), s.shop.pos->defaultWarehouse()->id, PayMethod::cash,
        cart.lines(), cart.taxRateEffective(), cart.overallDiscount());
    QNetworkRequest request(QUrl(s.shop.office.baseUrl() + QStringLiteral("/sales")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray body = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QNetworkReply> reply(s.bare.post(request, body));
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
    PrintingShop &s = shopOf(int(state.range(1)));
    PosController &pos = *s.shop.pos;
    if (!pos.catalogLoaded()) {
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
