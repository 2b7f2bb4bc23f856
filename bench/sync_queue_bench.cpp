// BM_SyncQueue/N: the sync of N queued sales (five lines each) to the demo back office in a process of its
// own that takes each batch at once, from the start of the pass until the queue is empty on disk. Targets
// <= 5 s for 10,000 and <= 25 s for 50,000. In the same process the office would answer between the client's
// writes and hide what the network costs. The Windows build runs it under wine, against the Linux back office
// that scripts/bench-windows starts, to time the network stack that the Windows program ships.
#include "program_session.h"
#include "qt_benchmark_main.h"
#include "queued_sales.h"
#include "till_fixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

using namespace tamrik;

namespace {

void syncLengths(benchmark::internal::Benchmark *b)
{
    b->Arg(100)->Arg(1000);
#ifdef NDEBUG
    b->Arg(10000)->Arg(50000);
#endif
}

// A till signed in to the back office outside when there is one (started with --take-syncs-unkept), or else
// to one started here that takes every batch at once and keeps nothing.
struct SyncingTill {
    bench::DemoBackOffice office{0, QStringList{QStringLiteral("--take-syncs-unkept")}};
    bench::Till till{office.url(), QString()};
    bool loaded = bench::signInAsDemoCashier(till) && till.init();
};

void BM_SyncQueue(benchmark::State &state)
{
    SyncingTill &syncing = bench::keptForRun<SyncingTill>(0, [] { return std::make_unique<SyncingTill>(); });
    if (!syncing.loaded) {
        state.SkipWithError(
            ("the till could not sign in and load its catalog from the back office at \"" + syncing.office.url() + '"')
                .toStdString()
                .c_str());
        return;
    }
    bench::Till &till = syncing.till;
    for (auto _ : state) {
        state.PauseTiming();
        bench::fillQueue(till.store, int(state.range(0)));
        state.ResumeTiming();
        test::await(till.pos->syncNow());
        if (till.pos->pendingCount() != 0) {
            state.SkipWithError("sales were left in the queue");
            break;
        }
    }
}
BENCHMARK(BM_SyncQueue)->Apply(syncLengths)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
