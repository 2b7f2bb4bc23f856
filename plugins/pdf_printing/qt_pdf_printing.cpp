#include "qt_pdf_printing.h"

#include <QPrinterInfo>

namespace tamrik {

QCoro::Task<QList<InstalledPrinter>> QtPdfPrinting::listPrinters()
{
    QList<InstalledPrinter> printers;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        const QString name = info.description().isEmpty() ? info.printerName() : info.description();
        printers.append({info.printerName(), name, info.isDefault()});
    }
    co_return printers;
}

QCoro::Task<bool> QtPdfPrinting::printDirect(InstalledPrinter, QByteArray, QString)
{
    throw PdfPrintingError("printing PDF documents is not available in this build");
    co_return false;
}

QCoro::Task<bool> QtPdfPrinting::printWithDialog(QByteArray, QString)
{
    throw PdfPrintingError("the print dialog is not available in this build");
    co_return false;
}

QCoro::Task<std::optional<InstalledPrinter>> QtPdfPrinting::pickPrinter()
{
    throw PdfPrintingError("the printer picker is not available in this build");
    co_return std::nullopt;
}

QCoro::Task<bool> QtPdfPrinting::sharePdf(QByteArray, QString)
{
    throw PdfPrintingError("saving PDF documents is not available in this build");
    co_return false;
}

} // namespace tamrik
