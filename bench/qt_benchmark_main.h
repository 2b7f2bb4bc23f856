#pragma once
// The main of the benchmarks that need a Qt application object (event loop, or fonts with a GUI one).
#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace tamrik::bench {

template <typename Application> int runBenchmarks(int argc, char **argv)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tamrik::bench

#define TAMRIK_QT_BENCHMARK_MAIN(Application)                                                                          \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        return tamrik::bench::runBenchmarks<Application>(argc, argv);                                                  \
    }
