/*
 * Lists printers, runs the print, printer-choice and save dialogs, and leaves the actual printing
 * to the virtual printOn(). Both print paths set up a QPrinter with prepareA4() before handing it
 * over. The dialog coroutines open a window, suspend until its finished signal and then read the
 * outcome, so the event loop keeps running meanwhile. Their printers and dialogs are locals of the
 * coroutine and stay alive across the wait.
 */
#include "print_support_pdf_printing.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace tamrik {
namespace {

// The dialog keeps the raw printer pointer and writes the user's choices into it, so the printer
// must outlive the dialog. Callers ensure this by declaring the printer first.
std::unique_ptr<QPrintDialog> makePrintDialog(QPrinter *printer, const QString &title)
{
    auto dialog = std::make_unique<QPrintDialog>(printer, QApplication::activeWindow());
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

std::unique_ptr<QFileDialog> makeSaveDialog(const QString &fileName)
{
    auto dialog = std::make_unique<QFileDialog>(QApplication::activeWindow());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("PDF (*.pdf)"));
    // Added when the user types a name without an extension: "invoice" is saved as "invoice.pdf".
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->selectFile(fileName);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, and the flush brings out errors that buffering would
    // otherwise hide until the file closes, when nobody checks. A failed write can leave a partial
    // file behind.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

void PrintSupportPdfPrinting::prepareA4(QPrinter &printer, const QString &documentName)
{
    printer.setDocName(documentName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The invoice lays out its own A4 page: no margins of ours.
    printer.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    printer.setFullPage(true);
}

QCoro::Task<QList<InstalledPrinter>> PrintSupportPdfPrinting::listPrinters()
{
    QList<InstalledPrinter> printers;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        const QString name = info.description().isEmpty() ? info.printerName() : info.description();
        printers.append({info.printerName(), name, info.isDefault()});
    }
    co_return printers;
}

QCoro::Task<bool> PrintSupportPdfPrinting::printDirect(InstalledPrinter printer, QByteArray pdf, QString documentName)
{
    // The url field carries the system printer name that listPrinters() and pickPrinter() put
    // there, not the readable description. A printer removed since then gives a null info, and the
    // call returns false.
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.url);
    if (info.isNull())
        co_return false;
    QPrinter target(info, QPrinter::HighResolution);
    prepareA4(target, documentName);
    // Awaited here rather than passed on as a task, because printOn() takes references to target
    // and to the parameters, which live only as long as this coroutine.
    co_return co_await printOn(target, pdf, documentName);
}

QCoro::Task<bool> PrintSupportPdfPrinting::printWithDialog(QByteArray pdf, QString documentName)
{
    QPrinter printer(QPrinter::HighResolution);
    prepareA4(printer, documentName);
    std::unique_ptr<QPrintDialog> dialog = makePrintDialog(&printer, documentName);
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    if (result != QDialog::Accepted)
        co_return false;
    co_return co_await printOn(printer, pdf, documentName);
}

QCoro::Task<std::optional<InstalledPrinter>> PrintSupportPdfPrinting::pickPrinter()
{
    QPrinter printer(QPrinter::HighResolution);
    std::unique_ptr<QPrintDialog> dialog = makePrintDialog(&printer, QString());
    // Clears the default options, such as page range and print to file, since only the choice of
    // printer is used.
    dialog->setOptions(QAbstractPrintDialog::PrintDialogOptions());
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    // An accepted dialog can still leave no printer name, for example when no real printer was
    // selected; that counts as no choice.
    if (result != QDialog::Accepted || printer.printerName().isEmpty())
        co_return std::nullopt;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
    const QString name = info.description().isEmpty() ? printer.printerName() : info.description();
    co_return InstalledPrinter{printer.printerName(), name, info.isDefault()};
}

QCoro::Task<bool> PrintSupportPdfPrinting::sharePdf(QByteArray pdf, QString fileName)
{
    std::unique_ptr<QFileDialog> dialog = makeSaveDialog(fileName);
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    const QStringList chosen = dialog->selectedFiles();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return false;
    co_return writeBytes(chosen.first(), pdf);
}

} // namespace tamrik
