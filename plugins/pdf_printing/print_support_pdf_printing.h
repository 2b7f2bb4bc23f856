#pragma once
// PDF printing over Qt Print Support: the installed printers, the printer picker and the print dialog on A4
// with 2 cm margins, and a save dialog for "share". Dialogs open window-modal with open() and are awaited,
// never exec()'d. How a document reaches the chosen printer is the platform's subclass's.
#include "engine/pdf_printing.h"

class QPrinter;

namespace tamrik {

class PrintSupportPdfPrinting : public PdfPrinting
{
    Q_OBJECT
public:
    using PdfPrinting::PdfPrinting;

    QCoro::Task<QList<InstalledPrinter>> listPrinters() final;
    QCoro::Task<bool> printDirect(InstalledPrinter printer, QByteArray pdf, QString documentName) final;
    QCoro::Task<bool> printWithDialog(QByteArray pdf, QString documentName) final;
    QCoro::Task<std::optional<InstalledPrinter>> pickPrinter() final;
    QCoro::Task<bool> sharePdf(QByteArray pdf, QString fileName) final;

    // A4 with 2 cm margins, under the document's name.
    static void prepareA4(QPrinter &printer, const QString &documentName);

protected:
    // Puts every page of pdf on the printer as set up (name, page, margins); false when it did not. The
    // printer lives until the task ends.
    virtual QCoro::Task<bool> printOn(QPrinter &printer, const QByteArray &pdf, const QString &documentName) = 0;
};

} // namespace tamrik
