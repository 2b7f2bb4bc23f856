#include "qt_pdf_printing.h"

#include "engine/log.h"
#include "platform_pdf_printing.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryFile>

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

QCoro::Task<bool> QtPdfPrinting::printOn(QPrinter &printer, const QByteArray &pdf, const QString &documentName)
{
    co_return printPdf(printer, pdf, documentName);
}

std::unique_ptr<PdfPrinting> makePlatformPdfPrinting()
{
    return std::make_unique<QtPdfPrinting>();
}

} // namespace tamrik
