/*
 * Waits in a detached coroutine for a receipt's print job to end and reports anything but success,
 * so the sale's own flow does not wait for the printer.
 */
#include "screens/cashier/checkout/checkout_print_watch.h"

#include "components/app_toast.h"
#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "screens/cashier/failed_print_text.h"

namespace tamrik {

namespace {

QCoro::Task<void> followPrint(PrintJob job, QPointer<WindowOverlay> overlay)
{
    bool printed = false;
    try {
        QCoro::Task<bool> outcome = job.result();
        printed = co_await outcome;
    } catch (...) {
        printed = false; // a failing job is a failed print, nothing more
    }
    // The window can go while the job runs; the guarded pointer is then null and there is nowhere
    // to show a toast.
    if (printed || !overlay)
        co_return;
    const QString text = failedPrintText(overlay->window());
    showAppToastOn(overlay.data(), text, true);
}

} // namespace

void watchReceiptPrint(PrintJob job, QPointer<WindowOverlay> overlay)
{
    startDetached(followPrint(std::move(job), std::move(overlay)), QStringLiteral("[checkout]"));
}

} // namespace tamrik
