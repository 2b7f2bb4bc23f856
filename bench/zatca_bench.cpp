// One phase-1 QR text, as each receipt builds it. No target of its own: it is part of the receipt's build,
// whose target the receipt raster benchmark holds (10 ms for 10 lines).
#include "services/zatca.h"

#include <benchmark/benchmark.h>

using namespace tamrik;

static void BM_BuildPhase1Qr(benchmark::State &state)
{
    const QString seller = QStringLiteral("مطعم تمريك للمأكولات الشعبية");
    const QString vat = QStringLiteral("300000000000003");
    const QDateTime time(QDate(2024, 5, 1), QTime(12, 30), Qt::UTC);
    for (auto _ : state)
        benchmark::DoNotOptimize(buildPhase1Qr(seller, time, vat, 1150.5, 150.07));
}
BENCHMARK(BM_BuildPhase1Qr);

BENCHMARK_MAIN();
