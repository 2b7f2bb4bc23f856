#pragma once
// The PDF-printing plugin here: printers from CUPS through Qt Print Support, pages rendered by Qt Pdf at
// 100 % onto paper of their own size with no margins of ours.
#include "print_support_pdf_printing.h"

namespace tamrik {

class QtPdfPrinting : public PrintSupportPdfPrinting
{
    Q_OBJECT
public:
    using PrintSupportPdfPrinting::PrintSupportPdfPrinting;

    // Renders every page of pdf onto printer at its own size, at the printer's resolution up to 600 dpi; false
    // when the bytes are not a PDF or the printer refuses. Public for the tests, which print into a PDF file.
    static bool printPdf(QPrinter &printer, const QByteArray &pdf, const QString &documentName);

protected:
    QCoro::Task<bool> printOn(QPrinter &printer, const QByteArray &pdf, const QString &documentName) override;
};

} // namespace tamrik
