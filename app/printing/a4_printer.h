#pragma once
// The printer backend of the A4 format: renders a receipt as an invoice PDF from the cached server
// template and prints it on a Windows printer. Also owns the process-wide template-missing flag that the
// screens read after a failed A4 print.
#include "printing/printer_service.h"
#include "printing/printer_settings.h"

#include <QByteArray>

#include <optional>

namespace tamrik {

class A4Printer : public PrinterService
{
public:
    A4Printer(A4Format a4Format, QString printerName);

    // Set by every render when no template is cached for the invoice's kind, cleared when one starts.
    static inline bool needsTemplate = false;

    // "tax" for a tax invoice in the simplified format, else "normal".
    static QString templateNameFor(const ReceiptData &data, A4Format a4Format);

    virtual QCoro::Task<std::optional<QByteArray>> renderPdf(ReceiptData data);
    virtual QCoro::Task<bool> layoutPdfDoc(QByteArray pdf, QString title);
    // openDrawer is ignored: there is no drawer on A4.
    QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) override;

    A4Format a4Format() const { return _a4Format; }
    const QString &printerName() const { return _printerName; }

private:
    A4Format _a4Format;
    QString _printerName;
};

} // namespace tamrik
