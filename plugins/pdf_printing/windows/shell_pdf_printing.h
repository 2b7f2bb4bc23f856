#pragma once
// The PDF-printing plugin on Windows: printers from the spooler through Qt Print Support, and the document
// handed to the PDF handler installed for the shell's "printto" verb, which prints it on the chosen
// printer. Without such a handler nothing prints and the call fails at once, before any file is written; a
// handler that ends with an error within a few seconds fails the call too.
#include "print_support_pdf_printing.h"

namespace tamrik {

class ShellPdfPrinting : public PrintSupportPdfPrinting
{
    Q_OBJECT
public:
    using PrintSupportPdfPrinting::PrintSupportPdfPrinting;

protected:
    QCoro::Task<bool> printOn(QPrinter &printer, const QByteArray &pdf, const QString &documentName) override;
};

} // namespace tamrik
