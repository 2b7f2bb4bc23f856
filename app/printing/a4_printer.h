#pragma once
// The printer backend of the A4 format: renders a receipt as an invoice PDF from the cached server
// template and prints it on a system printer through the PDF printing service, directly or through the
// print dialog. Also owns the process-wide template-missing flag that the screens read after a failed A4
// print. Made by the printer manager and by the controller's PDF of a sale.
#include "engine/pdf_printing.h"
#include "printing/printer_service.h"
#include "printing/printer_settings.h"

#include <QByteArray>

#include <chrono>
#include <optional>

namespace tamrik {

class A4Printer : public PrinterService
{
public:
    static constexpr std::chrono::milliseconds kListPrintersTimeout{6'000};

    // The PDF printing service of the main engine, set once by start-up; printers made without one use it.
    static void usePdfPrinting(PdfPrinting *printing);
    static PdfPrinting *processPdfPrinting();

    A4Printer(A4Format a4Format, QString printerName, PdfPrinting *printing = processPdfPrinting());

    // Set by every render when no template is cached for the invoice's kind, cleared when one starts.
    static inline bool needsTemplate = false;

    // "tax" for a tax invoice in the simplified format, else "normal".
    static QString templateNameFor(const ReceiptData &data, A4Format a4Format);

    virtual QCoro::Task<std::optional<QByteArray>> renderPdf(ReceiptData data);
    virtual QCoro::Task<bool> layoutPdfDoc(QByteArray pdf, QString title);
    // openDrawer is ignored: there is no drawer on A4.
    QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) override;

    // The printer to print on: the cached one while the name is the same, else the installed printer whose
    // display name or identifier is the name, else the default; none sends the job to the print dialog.
    QCoro::Task<std::optional<InstalledPrinter>> _resolvePrinter();
    // Forgets the printer resolved earlier, so the next print lists the printers again.
    static void forgetResolvedPrinter();

    void setListPrintersTimeout(std::chrono::milliseconds timeout) { _listTimeout = timeout; } // tests

    A4Format a4Format() const { return _a4Format; }
    const QString &printerName() const { return _printerName; }

private:
    A4Format _a4Format;
    QString _printerName;
    PdfPrinting *_printing; // the main engine's plugin, alive for the whole process
    std::chrono::milliseconds _listTimeout = kListPrintersTimeout;
};

} // namespace tamrik
