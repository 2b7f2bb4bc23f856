/*
 * Turns a receipt into an invoice PDF and sends it to a system printer. printReceipt chains the
 * two halves: renderPdf picks a cached template, fills it and converts the HTML, then layoutPdfDoc
 * finds a printer and prints directly or through the dialog. The PDF printing service and the last
 * printer found are shared by the whole process. Failures are logged and come back as false or no
 * value. The service must be set before a printer is constructed without one, since the
 * constructor copies the pointer at that moment.
 */
#include "printing/a4_printer.h"

#include "core/detached_task.h"
#include "engine/log.h"
#include "printing/html_to_pdf.h"
#include "printing/invoice_html.h"
#include "printing/print_deadline.h"
#include "printing/template_cache.h"

#include <stdexcept>

namespace tamrik {

namespace {

// Hands out a reference to the pointer itself, so usePdfPrinting can assign through it; null until
// then.
PdfPrinting *&sharedPdfPrinting()
{
    static PdfPrinting *printing = nullptr;
    return printing;
}

// One printer for the whole process, with the name it was resolved for.
struct ResolvedPrinter {
    InstalledPrinter printer;
    QString forName;
};

std::optional<ResolvedPrinter> &resolvedPrinter()
{
    static std::optional<ResolvedPrinter> resolved;
    return resolved;
}

// The first match in list order wins. An empty name goes straight to the default, and so does a
// name that matches no printer.
std::optional<InstalledPrinter> choosePrinter(const QList<InstalledPrinter> &printers, const QString &name)
{
    if (!name.isEmpty())
        for (const InstalledPrinter &printer : printers)
            if (printer.name == name || printer.url == name)
                return printer;
    for (const InstalledPrinter &printer : printers)
        if (printer.isDefault)
            return printer;
    return std::nullopt;
}

} // namespace

void A4Printer::usePdfPrinting(PdfPrinting *printing)
{
    sharedPdfPrinting() = printing;
}

PdfPrinting *A4Printer::processPdfPrinting()
{
    return sharedPdfPrinting();
}

void A4Printer::forgetResolvedPrinter()
{
    resolvedPrinter().reset();
}

A4Printer::A4Printer(A4Format a4Format, QString printerName, PdfPrinting *printing)
    : _a4Format(a4Format), _printerName(std::move(printerName)), _printing(printing)
{
}

QString A4Printer::templateNameFor(const ReceiptData &data, A4Format a4Format)
{
    const A4Format kind = data.taxInvoice() ? a4Format : A4Format::normal;
    return kind == A4Format::normal ? QStringLiteral("normal") : QStringLiteral("tax");
}

QCoro::Task<std::optional<QByteArray>> A4Printer::renderPdf(ReceiptData data)
{
    needsTemplate = false;
    try {
        // Chosen by the same rule as in templateNameFor, so the template and the builder agree: a
        // receipt that is no tax invoice uses normal for both, whatever format was set.
        const A4Format kind = data.taxInvoice() ? _a4Format : A4Format::normal;
        const QString name = templateNameFor(data, _a4Format);
        const std::optional<QString> templ =
            globalTemplateCache ? globalTemplateCache->cachedTemplate(name) : std::nullopt;
        if (!templ) {
            logLine(QStringLiteral("[A4] no cached template (") + name +
                    QStringLiteral(") — needs one online fetch first"));
            // Stays false when the conversion or the build fails, which lets a caller tell a
            // missing template from other empty results.
            needsTemplate = true;
            co_return std::nullopt;
        }
        const QString html = InvoiceHtml::build(data, kind, *templ);
        std::optional<QByteArray> pdf = co_await HtmlToPdf::convert(html);
        if (!pdf)
            logLine(QStringLiteral("[A4] HTML→PDF unavailable (no Edge/Chrome?)"));
        co_return pdf;
    } catch (...) {
        logLine(QStringLiteral("[A4] render فشل: ") + exceptionText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<InstalledPrinter>> A4Printer::_resolvePrinter()
{
    // The slot is a function static, so this reference stays valid across the co_await below.
    std::optional<ResolvedPrinter> &cached = resolvedPrinter();
    if (cached && cached->forName == _printerName)
        co_return cached->printer;
    QList<InstalledPrinter> printers;
    try {
        QCoro::Task<QList<InstalledPrinter>> listing = withinDeadline(_printing->listPrinters(), _listTimeout);
        printers = co_await listing;
    } catch (...) {
        logLine(QStringLiteral("[A4] listPrinters فشل: ") + exceptionText(std::current_exception()));
        co_return std::nullopt;
    }
    std::optional<InstalledPrinter> found = choosePrinter(printers, _printerName);
    // A default taken in place of an unknown name is cached under the requested name too. Finding
    // nothing is not cached, so the next print lists again.
    if (found)
        cached = ResolvedPrinter{*found, _printerName};
    co_return found;
}

QCoro::Task<bool> A4Printer::layoutPdfDoc(QByteArray pdf, QString title)
{
    try {
        // Checked before _resolvePrinter, which uses the pointer unchecked; the throw ends in the
        // catch below as a logged false.
        if (!_printing)
            throw std::runtime_error("no PDF printing service");
        const std::optional<InstalledPrinter> printer = co_await _resolvePrinter();
        if (!printer) {
            const bool printed = co_await _printing->printWithDialog(pdf, title);
            co_return printed;
        }
        const bool printed = co_await _printing->printDirect(*printer, pdf, title);
        // The cached printer may be gone or renamed by now. This job is not retried.
        if (!printed)
            forgetResolvedPrinter();
        co_return printed;
    } catch (...) {
        logLine(QStringLiteral("[A4] print فشل: ") + exceptionText(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<bool> A4Printer::printReceipt(ReceiptData data, bool openDrawer)
{
    Q_UNUSED(openDrawer);
    // Built before data is moved into renderPdf.
    const QString title = QStringLiteral("فاتورة ") + data.invoiceNumber;
    const auto pdf = co_await renderPdf(std::move(data));
    if (!pdf)
        co_return false;
    co_return co_await layoutPdfDoc(*pdf, title);
}

} // namespace tamrik
