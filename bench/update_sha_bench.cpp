// SHA-256 of an installer-sized file, read in chunks, as the update check does before it runs the
// installer. No target of its own: the figure is the wait between the download's end and the installer.
#include "qt_benchmark_main.h"
#include "services/update_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tamrik;

static void BM_FileSha256_100MiB(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("installer.exe"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the sample file");
            return;
        }
        const QByteArray chunk(1024 * 1024, 'x');
        for (int i = 0; i < 100; ++i)
            f.write(chunk);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(UpdateService::_fileSha256(path)));
}
BENCHMARK(BM_FileSha256_100MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
