/*
 * Chooses between two bilingual notices by reading a flag on A4Printer at call time, so the text
 * follows the latest A4 render rather than the job the caller has in mind.
 */
#include "screens/cashier/failed_print_text.h"

#include "components/ui_text.h"
#include "printing/a4_printer.h"

namespace tamrik {

QString failedPrintText(const QWidget *context)
{
    if (A4Printer::needsTemplate)
        return uiText(context,
                      QStringLiteral("The print template needs one online sync before A4 invoices can be printed"),
                      QStringLiteral("يلزم مزامنة قالب الطباعة عبر الإنترنت مرة واحدة قبل طباعة فاتورة A4"));
    return uiText(context, QStringLiteral("Automatic printing failed — this is an on-screen copy"),
                  QStringLiteral("تعذّرت الطباعة التلقائية — هذه نسخة على الشاشة"));
}

} // namespace tamrik
