#include "qt_pdf_printing.h"

#include "engine/log.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <memory>

namespace tamrik {
namespace {

// Finer than this a page picture only costs memory and time: 600 dpi is already beyond what the eye sees on paper.
constexpr int kMaxRenderDpi = 600;

// A page of the given size in points, with no margins: the document already lays out its page. The size is
// matched to the standard paper it is (the browser's A4 lies a fraction of a point off Qt's), so the printer
// takes the right paper.
QPageLayout fullPageLayout(const QSizeF &points)
{
    const bool landscape = points.width() > points.height();
    const QSizeF portrait = landscape ? points.transposed() : points;
    QPageLayout layout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

void preparePrinter(QPrinter &printer, const QString &documentName, const QSizeF &firstPage)
{
    printer.setDocName(documentName);
    printer.setPageLayout(fullPageLayout(firstPage));
    printer.setFullPage(true);
}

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
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->selectFile(fileName);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

bool QtPdfPrinting::printPdf(QPrinter &printer, const QByteArray &pdf, const QString &documentName)
{
    // Qt Pdf loads from a file synchronously; from a device it would load in the background.
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return false;
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None || document.pageCount() == 0) {
        logLine(QStringLiteral("[pdf-printing] the document is not a readable PDF"));
        return false;
    }
    preparePrinter(printer, documentName, document.pagePointSize(0));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int dpi = qMin(printer.resolution(), kMaxRenderDpi);
    for (int page = 0; page < document.pageCount(); ++page) {
        const QSizeF points = document.pagePointSize(page);
        if (page > 0) {
            printer.setPageLayout(fullPageLayout(points));
            if (!printer.newPage())
                return false;
        }
        // At 100 %, from the paper's corner: the page picture at most 600 dpi, drawn at the printer's own.
        const QImage image = document.render(page, (points * dpi / 72).toSize());
        if (image.isNull())
            return false;
        painter.drawImage(QRectF(QPointF(0, 0), points * printer.resolution() / 72), image);
    }
    return painter.end();
}

QCoro::Task<QList<InstalledPrinter>> QtPdfPrinting::listPrinters()
{
    QList<InstalledPrinter> printers;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        const QString name = info.description().isEmpty() ? info.printerName() : info.description();
        printers.append({info.printerName(), name, info.isDefault()});
    }
    co_return printers;
}

QCoro::Task<bool> QtPdfPrinting::printDirect(InstalledPrinter printer, QByteArray pdf, QString documentName)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.url);
    if (info.isNull())
        co_return false;
    QPrinter target(info, QPrinter::HighResolution);
    co_return printPdf(target, pdf, documentName);
}

QCoro::Task<bool> QtPdfPrinting::printWithDialog(QByteArray pdf, QString documentName)
{
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, documentName, QPageSize(QPageSize::A4).size(QPageSize::Point));
    std::unique_ptr<QPrintDialog> dialog = makePrintDialog(&printer, documentName);
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    if (result != QDialog::Accepted)
        co_return false;
    co_return printPdf(printer, pdf, documentName);
}

QCoro::Task<std::optional<InstalledPrinter>> QtPdfPrinting::pickPrinter()
{
    QPrinter printer(QPrinter::HighResolution);
    std::unique_ptr<QPrintDialog> dialog = makePrintDialog(&printer, QString());
    dialog->setOptions(QAbstractPrintDialog::PrintDialogOptions());
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    if (result != QDialog::Accepted || printer.printerName().isEmpty())
        co_return std::nullopt;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer.printerName());
    const QString name = info.description().isEmpty() ? printer.printerName() : info.description();
    co_return InstalledPrinter{printer.printerName(), name, info.isDefault()};
}

QCoro::Task<bool> QtPdfPrinting::sharePdf(QByteArray pdf, QString fileName)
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
