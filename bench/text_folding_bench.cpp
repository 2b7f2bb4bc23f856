// foldArabic over a catalog-sized list of names, and one role-table check. No target of their own: the
// folding is part of each catalog load and the role check of each screen's build; the rows tell their share.
#include "core/arabic_digits.h"
#include "core/rbac.h"

#include <benchmark/benchmark.h>

#include <QStringList>

using namespace tamrik;

static QStringList sampleNames()
{
    QStringList names;
    names.reserve(10000);
    const QString stems[] = {QStringLiteral("عصير برتقال طازج ١٢٫٥"), QStringLiteral("شاي أخضر بالنعناع مُحلّى"),
                             QStringLiteral("Chicken Shawarma Plate ٣"), QStringLiteral("مياه معدنية صغيرة ٠٫٣٣ لتر")};
    for (int i = 0; i < 10000; ++i)
        names.append(stems[i % 4] + QString::number(i));
    return names;
}

static void BM_FoldArabic10kNames(benchmark::State &state)
{
    const QStringList names = sampleNames();
    for (auto _ : state) {
        for (const QString &n : names)
            benchmark::DoNotOptimize(foldArabic(n));
    }
}
BENCHMARK(BM_FoldArabic10kNames)->Unit(benchmark::kMillisecond);

static void BM_RbacCan(benchmark::State &state)
{
    const std::optional<QString> role = QStringLiteral("cashier");
    const QString module = QStringLiteral("reports_sales"), action = QStringLiteral("issue");
    for (auto _ : state)
        benchmark::DoNotOptimize(Rbac::can(role, module, action));
}
BENCHMARK(BM_RbacCan);

BENCHMARK_MAIN();
