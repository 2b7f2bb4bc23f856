#include "printing/a4_printer.h"

#include "engine/log.h"

namespace tamrik {

A4Printer::A4Printer(A4Format a4Format, QString printerName) : _a4Format(a4Format), _printerName(std::move(printerName))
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
    const QString name = templateNameFor(data, _a4Format);
    // No template cache exists in this build yet, so no template is ever cached.
    logLine(QStringLiteral("[A4] no cached template (") + name + QStringLiteral(") — needs one online fetch first"));
    needsTemplate = true;
    co_return std::nullopt;
}

QCoro::Task<bool> A4Printer::layoutPdfDoc(QByteArray pdf, QString title)
{
    Q_UNUSED(pdf);
    Q_UNUSED(title);
    logLine(QStringLiteral("[A4] print فشل: A4 printing is not available in this build"));
    co_return false;
}

QCoro::Task<bool> A4Printer::printReceipt(ReceiptData data, bool openDrawer)
{
    Q_UNUSED(openDrawer);
    const QString title = QStringLiteral("فاتورة ") + data.invoiceNumber;
    const auto pdf = co_await renderPdf(std::move(data));
    if (!pdf)
        co_return false;
    co_return co_await layoutPdfDoc(*pdf, title);
}

} // namespace tamrik
