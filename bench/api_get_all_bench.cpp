// ApiClient::getAll of the products from the demo back office in a process of its own, so the office's work
// never runs on the timed thread: the whole client path (hooks, bearer, unwrapping, paging over loopback).
// "per_page" is the wall time per page of 100. Target: 25 ms or less per page.
// BM_GetAllFromASerialOffice reads twenty pages, with the program's own limits, from an office that serves one
// request at a time (kept alive), taking the waiting ones oldest first, at random or newest first, each the
// pace long: "whole" is the share of rounds that gave the whole list.
#include "qt_benchmark_main.h"
#include "till_apart.h"

#include <QCoreApplication>

#include <array>
#include <tuple>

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

static void BM_GetAllFromASerialOffice(benchmark::State &state)
{
    const QString order = QString::fromLatin1(std::array{"oldest", "random", "newest"}.at(state.range(0)));
    const QString pace = QString::number(state.range(1));
    const QString seed = QString::number(state.range(2));
    state.SetLabel((order + QStringLiteral(" seed ") + seed).toStdString());
    constexpr int kProducts = 2000 - 11; // twenty pages with the demo's eleven
    bench::TillApart &shop = bench::keptForRun<bench::TillApart>(std::tuple(order, pace, seed), [&] {
        return std::make_unique<bench::TillApart>(kProducts, QStringList{QStringLiteral("--serial-pace"), pace,
                                                                         QStringLiteral("--serial-order"), order,
                                                                         QStringLiteral("--serial-seed"), seed});
    });
    if (!shop.signedIn) {
        state.SkipWithError("the till could not sign in to the back office apart");
        return;
    }
    qint64 rounds = 0;
    qint64 whole = 0;
    for (auto _ : state) {
        ++rounds;
        whole += readAll(*shop.till.api) >= kProducts; // a list that fails gives nothing
    }
    state.counters["whole"] = double(whole) / double(rounds);
}
// Order (oldest, random, newest), pace in ms, seed of the random picks.
BENCHMARK(BM_GetAllFromASerialOffice)
    ->ArgsProduct({{0, 2}, {2000, 3500, 8000}, {1}})
    ->ArgsProduct({{1}, {2000, 3500, 8000}, {1, 2, 3}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
