// Money formatting runs for every visible amount on every repaint of the cart and the product grid.
// No target of its own: these calls are part of the frames whose targets the search and invoice-pane
// benchmarks hold (a keystroke's frame within 2 ms and 5 ms); the rows tell how much of them they take.
#include "core/money.h"

#include <benchmark/benchmark.h>

static void BM_FormatMoneyWithCurrency(benchmark::State &state)
{
    double x = 0.005;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamrik::formatMoneyWithCurrency(x));
        x = x * 1.37 + 0.01;
        if (x > 1e7)
            x = 0.005;
    }
}
BENCHMARK(BM_FormatMoneyWithCurrency);

static void BM_RoundMoneyCart(benchmark::State &state)
{
    double x = 0.005;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamrik::roundMoneyCart(x));
        x += 0.001;
    }
}
BENCHMARK(BM_RoundMoneyCart);

static void BM_FormatMoneyPlain(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(tamrik::formatMoneyPlain(1234.5));
}
BENCHMARK(BM_FormatMoneyPlain);

BENCHMARK_MAIN();
