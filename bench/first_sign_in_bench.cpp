// Target: a till's first sign-in, nothing cached, paints the selling screen's grid within 2 s of the tap
// on "sign in" at 20,000 products, as a cashier sees it: the real program (tamrik_pos with its main
// window and plugins), a new process with empty user folders each time, against the demo back office in
// a process of its own on loopback. A probe preloaded into the program signs in through the login screen
// and reports the time from the tap to the grid's first frame with cards.
#include "backoffice/test_back_office.h"
#include "program_session.h"
#include "qt_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tamrik;

namespace {

constexpr int kSessionMs = 180000;

void catalogSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000);
#ifdef NDEBUG
    b->Arg(20000);
#endif
}

// Seconds from the tap on "sign in" to the grid's first frame in one fresh session; negative when the
// session gave no figure.
double signInToGridSeconds(const QString &baseUrl)
{
    QTemporaryDir home;
    QProcessEnvironment env = bench::probedEnvironment(QStringLiteral(TAMRIK_SIGN_IN_PROBE), home, baseUrl);
    const bench::ProbedSession session = bench::runProbedSession(env, kSessionMs);
    if (!session.finished)
        return -1;
    const QByteArray &out = session.output;
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith("grid-painted-us "))
            return double(line.mid(16).toLongLong()) / 1e6;
    }
    std::fprintf(stderr, "the sign-in session ended without a figure: %s\n", out.trimmed().constData());
    return -1;
}

void BM_SignInPressToGridPainted(benchmark::State &state)
{
    bench::DemoBackOffice office(int(state.range(0)));
    if (!office.started()) {
        state.SkipWithError("the demo back office did not start");
        return;
    }
    std::vector<double> sessions;
    for (auto _ : state) {
        const double seconds = signInToGridSeconds(office.url());
        if (seconds < 0) {
            state.SkipWithError("a sign-in session failed");
            return;
        }
        state.SetIterationTime(seconds);
        sessions.push_back(seconds);
    }
    // A session that met a busy moment of the machine moves the mean, not the median.
    std::sort(sessions.begin(), sessions.end());
    state.counters["median_ms"] = sessions.at(sessions.size() / 2) * 1000;
}
#ifdef NDEBUG
constexpr int kSessions = 3;
#else
constexpr int kSessions = 1;
#endif
BENCHMARK(BM_SignInPressToGridPainted)
    ->Apply(catalogSizes)
    ->UseManualTime()
    ->Iterations(kSessions)
    ->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
