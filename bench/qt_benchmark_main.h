#pragma once
// The main of the benchmarks that need a Qt application object (event loop, or fonts with a GUI one).
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tamrik::bench {

namespace detail {
inline std::vector<std::function<void()>> &teardowns()
{
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace detail

// What a benchmark builds once and keeps for the whole run, one per key (a shop of a size with its back
// office). It is torn down after the last benchmark while the application and its event loop are still
// there, so that work a till started in the background (its modifiers' prefetch) ends before its back
// office goes; a static torn down after the application would leave that work suspended for good.
template <typename T, typename Key, typename Make> T &keptForRun(const Key &key, Make make)
{
    static std::map<Key, std::unique_ptr<T>> kept;
    static const bool registered = [] {
        detail::teardowns().push_back([] { kept.clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    std::unique_ptr<T> &slot = kept[key];
    if (!slot)
        slot = make();
    return *slot;
}

template <typename Application> int runBenchmarks(int argc, char **argv)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::function<void()> &teardown : detail::teardowns())
        teardown();
    return 0;
}

} // namespace tamrik::bench

#define TAMRIK_QT_BENCHMARK_MAIN(Application)                                                                          \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        return tamrik::bench::runBenchmarks<Application>(argc, argv);                                                  \
    }
