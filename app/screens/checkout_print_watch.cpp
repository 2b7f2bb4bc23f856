/*
 * Follows a receipt's print job in the background and shows a toast if it fails.
 * watchReceiptPrint() returns without waiting for the result; followPrint() awaits it and treats
 * an exception like a false result. A successful print shows nothing.
 */
#include "screens/checkout_print_watch.h"

#include "components/app_toast.h"
#include "components/ui_text.h"
#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "printing/a4_printer.h"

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
    // The overlay is checked after the wait, because its window may have closed while the job ran.
    if (printed || !overlay)
        co_return;
    const QString text = failedPrintText(overlay->window());
    showAppToastOn(overlay.data(), text, true);
}

} // namespace

QString failedPrintText(const QWidget *context)
{
    // Read when the text is built, after the failure, so the message reflects the flag's value at
    // that moment.
    if (A4Printer::needsTemplate)
        return uiText(context,
                      QStringLiteral("The print template needs one online sync before A4 invoices can be printed"),
                      QStringLiteral("يلزم مزامنة قالب الطباعة عبر الإنترنت مرة واحدة قبل طباعة فاتورة A4"));
    return uiText(context, QStringLiteral("Automatic printing failed — this is an on-screen copy"),
                  QStringLiteral("تعذّرت الطباعة التلقائية — هذه نسخة على الشاشة"));
}

void watchReceiptPrint(PrintJob job, QPointer<WindowOverlay> overlay)
{
    startDetached(followPrint(std::move(job), std::move(overlay)), QStringLiteral("[checkout]"));
}

} // namespace tamrik
