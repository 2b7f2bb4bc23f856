// Target: the till's memory high-water mark while selling from 20,000 products stays within 120 MB.
// Each session is one new process (this program, started again with --sell) that signs in against the
// demo back office in a process of its own, starts the controller, shows the selling screen, searches,
// and sells ten lines; it reports its peak resident size (VmHWM) at the end. The figure is a day's
// usual start, from the catalog cached by an earlier session and then refreshed from the back office;
// the first start ever, with nothing cached, is reported beside it.
#include "components/product_grid.h"
#include "qt_benchmark_main.h"
#include "screens/pos_screen.h"
#include "services/auth_service.h"
#include "shop_fixture.h"
#include "state/auth_state.h"
#include "state/cart_state.h"
#include "state/locale_controller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace tamrik;

namespace {

const char *const kSellFlag = "--sell";

void catalogSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000);
#ifdef NDEBUG
    b->Arg(5000)->Arg(20000);
#endif
}

// VmHWM of this process in kB, or -1.
long long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression hwm(QStringLiteral("^VmHWM:\\s*(\\d+) kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = hwm.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

void spin(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The child: one cashier's selling session. Prints "peak-kb <n>" on success. It ends without tearing
// down: tasks the start left running (customers, modifier prefetch) need not finish for the figure.
[[noreturn]] void sell(int argc, char **argv, const QString &baseUrl, const QString &folder)
{
    QApplication app(argc, argv);
    bench::Shop shop(baseUrl, folder);
    AuthService authService(*shop.api, shop.tokens);
    AuthState auth(authService, shop.tokens);
    if (!test::await(auth.login(QString(TestBackOffice::kDemoCashierIdentifier),
                                QString(TestBackOffice::kDemoCashierPassword), false))) {
        std::fprintf(stderr, "sign-in failed\n");
        std::_Exit(1);
    }
    if (!shop.init()) {
        std::fprintf(stderr, "the catalog did not load\n");
        std::_Exit(1);
    }
    LocaleController locale(shop.prefs, QStringLiteral("ar"));
    PosScreen screen(PosScope{shop.pos.get(), &auth, nullptr, &locale});
    screen.resize(1280, 800);
    screen.show();
    spin([&] { return screen.findChild<ProductGrid *>()->productCount() > 0; });
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("productSearch"));
    search->setText(QStringLiteral("ق"));
    QCoreApplication::processEvents();
    search->clear();
    QCoreApplication::processEvents();

    CartState cart;
    const QList<Product> &products = shop.pos->products();
    for (qsizetype i = 0; i < products.size() && cart.lines().size() < 10; i += products.size() / 20 + 1) {
        if (shop.pos->sellableCap(products.at(i)) >= 1)
            cart.add(products.at(i));
    }
    try {
        test::await(shop.pos->checkout(cart, {}));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the sale failed: %s\n", e.what());
        std::_Exit(1);
    }
    std::printf("peak-kb %lld\n", peakResidentKb());
    std::fflush(stdout);
    std::_Exit(0);
}

// The demo back office with a catalog of the given size, in its own process for the whole run.
class DemoBackOffice
{
public:
    explicit DemoBackOffice(int products)
    {
        _process.start(
            QStringLiteral(TAMRIK_BINARY_DIR "/tamrik_backoffice"),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--products"), QString::number(products)});
        if (_process.waitForReadyRead(120000))
            _url = QString::fromUtf8(_process.readLine().trimmed());
    }
    ~DemoBackOffice()
    {
        _process.kill();
        _process.waitForFinished();
    }
    const QString &url() const { return _url; }

private:
    QProcess _process;
    QString _url;
};

// The peak of one selling session over the files in folder, in MB; negative when it failed.
double sessionPeakMb(const QString &baseUrl, const QString &folder)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kSellFlag), baseUrl, folder});
    child.waitForFinished(600000);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("peak-kb (\\d+)")).match(out);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !match.hasMatch())
        return -1;
    return match.captured(1).toDouble() / 1024;
}

void BM_SellingPeakMemory(benchmark::State &state)
{
    DemoBackOffice office(int(state.range(0)));
    if (!office.url().startsWith(QLatin1String("http://"))) {
        state.SkipWithError("the demo back office did not start");
        return;
    }
    double firstStart = -1;
    double cachedStart = -1;
    for (auto _ : state) {
        QTemporaryDir folder;
        QElapsedTimer clock;
        clock.start();
        firstStart = sessionPeakMb(office.url(), folder.path());
        cachedStart = firstStart < 0 ? -1 : sessionPeakMb(office.url(), folder.path());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (cachedStart < 0) {
            state.SkipWithError("a selling session failed");
            return;
        }
    }
    state.counters["peak_MB"] = cachedStart;
    state.counters["first_start_MB"] = firstStart;
}
BENCHMARK(BM_SellingPeakMemory)->Apply(catalogSizes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], kSellFlag) == 0)
        sell(1, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    return bench::runBenchmarks<QCoreApplication>(argc, argv);
}
