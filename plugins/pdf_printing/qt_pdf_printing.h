#pragma once
// The PDF-printing plugin over Qt: printers from CUPS through QPrinterInfo, pages rendered by Qt Pdf at 100 %
// onto paper of their own size with no margins of ours, Qt's print dialog, and a save dialog for "share".
// Dialogs open window-modal with open() and are awaited, never exec()'d.
#include "engine/pdf_printing.h"

class QPrinter;

namespace tamrik {

class QtPdfPrinting : public PdfPrinting
{
    Q_OBJECT
public:
    using PdfPrinting::PdfPrinting;

    QCoro::Task<QList<InstalledPrinter>> listPrinters() override;
    QCoro::Task<bool> printDirect(InstalledPrinter printer, QByteArray pdf, QString documentName) override;
    QCoro::Task<bool> printWithDialog(QByteArray pdf, QString documentName) override;
    QCoro::Task<std::optional<InstalledPrinter>> pickPrinter() override;
    QCoro::Task<bool> sharePdf(QByteArray pdf, QString fileName) override;

    // Renders every page of pdf onto printer at its own size, at the printer's resolution up to 600 dpi; false
    // when the bytes are not a PDF or the printer refuses. Public for the tests, which print into a PDF file.
    static bool printPdf(QPrinter &printer, const QByteArray &pdf, const QString &documentName);
};

} // namespace tamrik
