#include "qt_pdf_printing.h"

#include "engine/log.h"
#include "platform_pdf_printing.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryFile>

namespace tamrik {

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
    prepareA4(printer, documentName);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0 && !printer.newPage())
            return false;
        const QRect area = painter.viewport();
        const QSize size = document.pagePointSize(page).toSize().scaled(area.size(), Qt::KeepAspectRatio);
        const QImage image = document.render(page, size);
        if (image.isNull())
            return false;
        painter.drawImage(QPoint(area.x() + (area.width() - size.width()) / 2, area.y()), image);
    }
    return painter.end();
}

bool QtPdfPrinting::printOn(QPrinter &printer, const QByteArray &pdf, const QString &documentName)
{
    return printPdf(printer, pdf, documentName);
}

std::unique_ptr<PdfPrinting> makePlatformPdfPrinting()
{
    return std::make_unique<QtPdfPrinting>();
}

} // namespace tamrik
