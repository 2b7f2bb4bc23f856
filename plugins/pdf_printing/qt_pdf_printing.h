#pragma once
// The PDF-printing plugin here: printers from CUPS through Qt Print Support, pages rendered by Qt Pdf and
// fitted into the printable area.
#include "print_support_pdf_printing.h"

namespace tamrik {

class QtPdfPrinting : public PrintSupportPdfPrinting
{
    Q_OBJECT
public:
    using PrintSupportPdfPrinting::PrintSupportPdfPrinting;

    // Renders every page of pdf onto printer, on A4 under documentName; false when the bytes are not a PDF
    // or the printer refuses. Public for the tests, which print into a PDF file.
    static bool printPdf(QPrinter &printer, const QByteArray &pdf, const QString &documentName);

protected:
    bool printOn(QPrinter &printer, const QByteArray &pdf, const QString &documentName) override;
};

} // namespace tamrik
