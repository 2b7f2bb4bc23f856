// Target: the till's memory high-water mark while selling from 20,000 products stays within 120 MB.
// Each session is the real program (tamrik_pos with its main window, plugins and raw-printing channel)
// started afresh against the demo back office, run in a process of its own. A probe preloaded into the
// program signs in, opens the selling screen, scrolls the grid through the whole catalog and back, searches
// for five words, sells ten lines and, once the receipt is spooled, reports the peak resident size (VmHWM).
// The figure is a day's usual start, from the catalog cached by an earlier session and then refreshed from
// the back office; the first start ever, with nothing cached, is reported beside it. The program runs on
// the offscreen platform here; a window under X holds more (its backing store and the X connection).
#include "backoffice/test_back_office.h"
#include "program_session.h"
#include "qt_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

using namespace tamrik;

namespace {

void catalogSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000);
#ifdef NDEBUG
    b->Arg(5000)->Arg(20000);
#endif
}

// The peak of one selling session of the program over the user folders in home, in MB; negative when
// it failed.
double sessionPeakMb(const QString &baseUrl, const QTemporaryDir &home)
{
    QTemporaryDir spool;
    QProcessEnvironment env = bench::probedEnvironment(QStringLiteral(TAMRIK_SELLING_PROBE), home, baseUrl);
    env.insert(QStringLiteral("TAMRIK_RAW_SPOOL_DIR"), spool.path());
    const bench::ProbedSession session = bench::runProbedSession(env, 600000);
    if (!session.finished)
        return -1;
    const QString out = QString::fromUtf8(session.output);
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("peak-kb (\\d+)")).match(out);
    if (!session.cleanExit || !match.hasMatch()) {
        std::fprintf(stderr, "the selling session ended without a figure: %s\n", qPrintable(out.trimmed()));
        return -1;
    }
    return match.captured(1).toDouble() / 1024;
}

void BM_SellingPeakMemory(benchmark::State &state)
{
    bench::DemoBackOffice office(int(state.range(0)));
    if (!office.started()) {
        state.SkipWithError("the demo back office did not start");
        return;
    }
    double firstStart = -1;
    double cachedStart = -1;
    for (auto _ : state) {
        QTemporaryDir home;
        QElapsedTimer clock;
        clock.start();
        firstStart = sessionPeakMb(office.url(), home);
        cachedStart = firstStart < 0 ? -1 : sessionPeakMb(office.url(), home);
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

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
