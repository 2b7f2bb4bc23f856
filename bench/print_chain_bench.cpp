// 1,000 receipts through the printer manager's serial chain on a backend that completes at once
// (target 200 ms), checked to print in order and to leave no watchdog timer running.
#include "core/preferences.h"
#include "printing/print_deadline.h"
#include "printing/printer_manager.h"
#include "qt_benchmark_main.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tamrik;

namespace {

class InstantBackend : public PrinterService
{
public:
    QCoro::Task<bool> printReceipt(ReceiptData data, bool) override
    {
        order.append(data.invoiceNumber.toInt());
        co_return true;
    }
    QList<int> order;
};

QCoro::Task<> countDone(QCoro::Task<bool> task, int *done)
{
    const bool printed = co_await task; // not inside the condition: g++ 12 leaks such a task
    if (printed)
        ++*done;
}

void BM_Chain1000InstantJobs(benchmark::State &state)
{
    QTemporaryDir dir;
    Preferences store(dir.filePath(QStringLiteral("preferences.json")));
    auto backend = std::make_shared<InstantBackend>();
    PrinterManager manager(PrinterSettings(), SecondaryPrinterConfig(), store,
                           [backend](const PrinterSettings &) { return backend; });
    for (auto _ : state) {
        backend->order.clear();
        int done = 0;
        for (int i = 0; i < 1000; ++i) {
            ReceiptData r;
            r.invoiceNumber = QString::number(i);
            countDone(manager.printReceipt(r, false), &done);
        }
        while (done < 1000)
            QCoreApplication::processEvents();
        for (int i = 0; i < 1000; ++i)
            if (backend->order[i] != i)
                state.SkipWithError("jobs printed out of order");
        if (Deadline::running() != 0)
            state.SkipWithError("watchdog timers left running");
    }
}
BENCHMARK(BM_Chain1000InstantJobs)->Unit(benchmark::kMillisecond);

} // namespace

TAMRIK_QT_BENCHMARK_MAIN(QCoreApplication)
