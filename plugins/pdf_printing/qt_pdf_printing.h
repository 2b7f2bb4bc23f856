#pragma once
// The PDF-printing plugin over Qt PrintSupport: the installed printers come from CUPS through QPrinterInfo.
#include "engine/pdf_printing.h"

namespace tamrik {

class QtPdfPrinting : public PdfPrinting
{
    Q_OBJECT
public:
    using PdfPrinting::PdfPrinting;

    QCoro::Task<QList<InstalledPrinter>> listPrinters() override;
    // Not built yet: these throw PdfPrintingError, so callers take their failure path.
    QCoro::Task<bool> printDirect(InstalledPrinter printer, QByteArray pdf, QString documentName) override;
    QCoro::Task<bool> printWithDialog(QByteArray pdf, QString documentName) override;
    QCoro::Task<std::optional<InstalledPrinter>> pickPrinter() override;
    QCoro::Task<bool> sharePdf(QByteArray pdf, QString fileName) override;
};

} // namespace tamrik
