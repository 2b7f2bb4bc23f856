// The sale details' actions: print again, WhatsApp, download, and handing links to other programs. Each
// runs without being waited for, asks after every wait whether the page is still open before it shows
// anything, and reports by toasts; repeated taps start it again.
#include "components/app_toast.h"
#include "components/receipt_view.h"
#include "components/ui_text.h"
#include "core/api_client.h"
#include "core/detached_task.h"
#include "core/failure_text.h"
#include "engine/pdf_printing.h"
#include "printing/a4_printer.h"
#include "screens/backoffice/sale_details_screen.h"
#include "screens/cashier/failed_print_text.h"
#include "state/pos_controller.h"

#include <QPointer>

namespace tamrik {

namespace {

const QString kArea = QStringLiteral("[sale details]");

} // namespace

struct SaleDetailsScreen::Tasks {
    using Page = QPointer<SaleDetailsScreen>;

    // The loaded sale's page; the id it was opened with when the service's answer carried none.
    static std::optional<QByteArray> publicPage(const Sale &sale, const QString &saleId)
    {
        return _publicInvoiceUrl(ApiClient::defaultBaseUrl(), sale.id.isEmpty() ? saleId : sale.id);
    }

    static QCoro::Task<void> followA4(std::shared_ptr<PosController> pos, ReceiptData receipt, Page page)
    {
        bool printed = false;
        try {
            printed = co_await pos->reprintA4Dispatch(receipt);
        } catch (...) {
            printed = false; // the job's own error is not the cashier's business; its outcome is
        }
        if (!printed && page)
            showAppToast(page, failedPrintText(page), true);
    }

    static QCoro::Task<void> reprint(std::shared_ptr<PosController> pos, Sale sale, Page page)
    {
        const ReceiptData receipt = _receiptFor(sale, pos->company());
        bool printed = true;
        if (pos->isA4Format()) {
            // The dialog opens at once; a failure of the A4 job arrives later as a toast above it.
            startDetached([pos, receipt, page] { return followA4(pos, receipt, page); }, kArea);
        } else {
            printed = co_await pos->printReceipt(receipt);
            if (!page)
                co_return;
            // Otherwise the dialog's printing-failed notice is the report.
            if (!printed && A4Printer::needsTemplate)
                showAppToast(page, failedPrintText(page), true);
        }
        if (!page)
            co_return;
        co_await ReceiptDialog::show(page, receipt, 0, printed, true);
    }

    static QCoro::Task<void> whatsapp(UrlOpener *opener, Sale sale, QString saleId, bool english, Page page)
    {
        const std::optional<QByteArray> invoicePage = publicPage(sale, saleId);
        const QByteArray link =
            _whatsAppLink(_waPhone(sale.customerPhone), _whatsAppMessage(sale, invoicePage, english));
        const bool opened = co_await _openExternal(opener, link);
        if (!opened && page)
            showAppToast(
                page, uiText(page, QStringLiteral("Couldn't open WhatsApp"), QStringLiteral("تعذّر فتح واتساب")), true);
    }

    // Why the PDF did not reach the cashier, or none when it did. The page shows its work until the PDF is made.
    static QCoro::Task<std::optional<QString>> sharePdf(std::shared_ptr<PosController> pos, PdfPrinting *printing,
                                                        Sale sale, Page page)
    {
        const ReceiptData receipt = _receiptFor(sale, pos->company());
        std::optional<QByteArray> pdf;
        std::optional<QString> reason;
        try {
            pdf = co_await pos->renderInvoicePdf(receipt);
        } catch (...) {
            reason = QStringLiteral("خطأ أثناء الإنشاء: ") + failureText(std::current_exception());
        }
        if (page)
            page->showDownloading(false);
        if (reason)
            co_return reason;
        if (!pdf || pdf->isEmpty()) {
            reason = A4Printer::needsTemplate ? QStringLiteral("القالب غير مخزّن (needs sync)")
                                              : QStringLiteral("فشل إنشاء PDF — محرّك العرض (Edge) لم يُنتج ملفًا");
            co_return reason;
        }
        const QString fileName = _pdfFileName(sale.invoiceNumber);
        bool shared = false;
        try {
            if (printing)
                shared = co_await printing->sharePdf(*pdf, fileName);
        } catch (...) {
            reason = QStringLiteral("أُنشئ الـPDF لكن فشل فتحه: ") + failureText(std::current_exception());
        }
        if (!reason && !shared)
            reason = QStringLiteral("أُنشئ الـPDF لكن تعذّر فتحه (share=false)");
        co_return reason;
    }

    static QCoro::Task<void> download(std::shared_ptr<PosController> pos, PdfPrinting *printing, UrlOpener *opener,
                                      Sale sale, QString saleId, Page page)
    {
        const std::optional<QString> reason = co_await sharePdf(pos, printing, sale, page);
        if (!reason)
            co_return;
        // Arabic in both languages: it is a diagnosis for whoever supports the shop.
        if (page)
            showAppToast(page, QStringLiteral("تشخيص التنزيل ▸ ") + *reason, true);
        // The public page opens even when the cashier has left the page meanwhile.
        const std::optional<QByteArray> invoicePage = publicPage(sale, saleId);
        bool opened = false;
        if (invoicePage)
            opened = co_await _openExternal(opener, *invoicePage);
        if (!opened && page)
            showAppToast(page,
                         uiText(page, QStringLiteral("Couldn't open the invoice page"),
                                QStringLiteral("تعذّر فتح صفحة الفاتورة")),
                         true);
    }
};

QCoro::Task<bool> SaleDetailsScreen::_openExternal(UrlOpener *opener, QByteArray link)
{
    if (!opener)
        co_return false;
    const QUrl url = QUrl::fromEncoded(link, QUrl::StrictMode);
    try {
        if (co_await opener->openUrl(url, UrlOpener::LaunchMode::ExternalApplication))
            co_return true;
    } catch (...) {
        // Asked again below in the platform's own way.
    }
    try {
        co_return co_await opener->openUrl(url, UrlOpener::LaunchMode::PlatformDefault);
    } catch (...) {
        co_return false;
    }
}

void SaleDetailsScreen::_reprint()
{
    if (!_sale || !_scope.controller)
        return;
    const std::shared_ptr<PosController> pos = _scope.controller->shared_from_this();
    const Tasks::Page page(this);
    startDetached([pos, sale = *_sale, page] { return Tasks::reprint(pos, sale, page); }, kArea);
}

void SaleDetailsScreen::_whatsapp()
{
    if (!_sale)
        return;
    const Tasks::Page page(this);
    startDetached([opener = _scope.urlOpener, sale = *_sale, id = _saleId, english = uiIsEnglish(this),
                   page] { return Tasks::whatsapp(opener, sale, id, english, page); },
                  kArea);
}

void SaleDetailsScreen::_download()
{
    if (!_sale || !_scope.controller || _downloading)
        return;
    showDownloading(true);
    const std::shared_ptr<PosController> pos = _scope.controller->shared_from_this();
    const Tasks::Page page(this);
    startDetached([pos, printing = _scope.pdfPrinting, opener = _scope.urlOpener, sale = *_sale, id = _saleId,
                   page] { return Tasks::download(pos, printing, opener, sale, id, page); },
                  kArea);
}

} // namespace tamrik
