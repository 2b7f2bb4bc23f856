// Target: the real program, started afresh with nobody signed in, paints its login screen within
// 1.4 s of being started, its splash's 1.1 s included. The yardstick, measured in the same run, is a
// bare Qt program showing one empty window. Each start is a new process with its own empty data folders
// and an unreachable back office; a preloaded probe reports the first frame and ends the process.
#include "program_session.h"
#include "qt_benchmark_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>

namespace {

// Nanoseconds on the monotonic clock, which the probe in the child reads too.
long long monotonicNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Seconds from the start of program to its first frame of widgetName (any window when empty), or a
// negative value when the probe did not report one.
double secondsToFirstFrame(const QString &program, const QString &widgetName)
{
    QTemporaryDir home;
    QProcessEnvironment env = tamrik::bench::probedEnvironment(QStringLiteral(TAMRIK_FIRST_FRAME_PROBE), home,
                                                               QStringLiteral("http://127.0.0.1:9/api/v1"));
    env.insert(QStringLiteral("TAMRIK_PROBE_WIDGET"), widgetName);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const long long started = monotonicNow();
    child.start(program, {});
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("first-frame "))
            return double(line.mid(12).toLongLong() - started) / 1e9;
    }
    return -1;
}

void timeStarts(benchmark::State &state, const QString &program, const QString &widgetName)
{
    for (auto _ : state) {
        const double seconds = secondsToFirstFrame(program, widgetName);
        if (seconds < 0) {
            state.SkipWithError("the program painted no frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartupToLoginPainted(benchmark::State &state)
{
    timeStarts(state, QStringLiteral(TAMRIK_BINARY_DIR "/tamrik_pos"), QStringLiteral("loginScreen"));
}

void BM_BareQtWindowStartup(benchmark::State &state)
{
    timeStarts(state, QStringLiteral(TAMRIK_BINARY_DIR "/bare_qt_window"), QString());
}

#ifdef NDEBUG
constexpr int kStarts = 5;
#else
constexpr int kStarts = 1;
#endif
BENCHMARK(BM_StartupToLoginPainted)->UseManualTime()->Iterations(kStarts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQtWindowStartup)->UseManualTime()->Iterations(kStarts)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
