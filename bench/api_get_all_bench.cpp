// ApiClient::getAll of the products from the demo back office in a process of its own, so the office's work
// never runs on the timed thread: the whole client path (hooks, bearer, unwrapping, paging over loopback).
// "per_page" is the wall time per page of 100. Target: 25 ms or less per page.
#include "qt_benchmark_main.h"
#include "till_apart.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace tamrik;

namespace {

qsizetype readAll(ApiClient &api)
{
    try {
        return test::await(api.getAll(QStringLiteral("/products"))).size();
    } catch (...) {
        return -1;
    }
}

} // namespace

static void BM_GetAllPages(benchmark::State &state)
{
    const int products = int(state.range(0));
    bench::TillApart &shop =
        bench::keptForRun<bench::TillApart>(products, [=] { return std::make_unique<bench::TillApart>(products); });
    if (!shop.signedIn) {
        state.SkipWithError("the till could not sign in to the back office apart");
        return;
    }
    // The office's demo products come with the row's; every round must read them all.
    const qsizetype all = readAll(*shop.till.api);
    if (all < products) {
        state.SkipWithError("the back office's products were not all read");
        return;
    }
    qint64 pages = 0;
    for (auto _ : state) {
        if (readAll(*shop.till.api) != all) {
            state.SkipWithError("wrong item count");
            break;
        }
        pages += (all + 99) / 100;
    }
    state.counters["per_page"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetAllPages)->Arg(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
