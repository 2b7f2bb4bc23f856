// The A4 invoice's HTML for a 500-line receipt from the tax template (target 30 ms after the first call,
// which builds the font rule), and the print folder's sweep over 5,000 stale entries (target 1 s).
#include "printing/html_to_pdf.h"
#include "printing/invoice_html.h"
#include "qt_benchmark_main.h"
#include "sample_receipt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace tamrik;

namespace {

QString taxTemplate()
{
    QFile file(QStringLiteral(TAMRIK_SOURCE_DIR "/tests/fixtures/a4/tax.html"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void BM_Build500LineInvoiceHtml(benchmark::State &state)
{
    ReceiptData r = bench::sampleReceipt(500);
    r.customerName = QStringLiteral("أحمد");
    const QString templ = taxTemplate();
    InvoiceHtml::build(r, A4Format::simplified, templ); // the first call builds the font rule
    for (auto _ : state)
        benchmark::DoNotOptimize(InvoiceHtml::build(r, A4Format::simplified, templ));
}
BENCHMARK(BM_Build500LineInvoiceHtml)->Unit(benchmark::kMillisecond);

void BM_Sweep5000StaleEntries(benchmark::State &state)
{
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTime();
    const timespec old{now.addSecs(-600).toSecsSinceEpoch(), 0};
    const timespec times[2] = {old, old};
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 5000; ++i) {
            const QString path = dir.filePath(QStringLiteral("inv_%1.html").arg(i));
            QFile(path).open(QIODevice::WriteOnly);
            ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        }
        state.ResumeTiming();
        HtmlToPdf::removeStaleEntries(dir.path(), now);
    }
    if (!QDir(dir.path()).isEmpty())
        state.SkipWithError("stale entries were left");
}
BENCHMARK(BM_Sweep5000StaleEntries)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
