// The real headless Chromium, started without a network through the build tree's wrapper. Each run takes
// seconds, so one invoice goes the whole way here: template, browser, PDF, and the print service's pages.
#include "plugins/pdf_printing/qt_pdf_printing.h"
#include "printing/a4_test_support.h"
#include "printing/sample_receipts.h"
#include "support/wait.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

using namespace tamrik;
using namespace tamrik::test;

namespace {

using A4InvoiceBrowser = A4Test;

// Writes the bytes under the test's temporary folder and returns the full path. The QFile goes out
// of scope on return, which flushes and closes it, so the caller can load the path at once. A
// failed open is recorded as a test failure but does not stop the caller.
QString written(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    QFile file(dir.filePath(QLatin1StringView(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// The first page's size and the box of everything dark drawn on it, in millimetres, as the paper shows it.
struct InkedPage {
    // Converted from PDF points, so A4 reads as about 210 x 297.
    QSizeF page;
    // On a page without dark pixels the width and height come out negative, because the scan's
    // starting edges are never moved.
    QRectF ink;
};

// Renders page 0 to pixels, flattens it onto white and scans every pixel for the outermost dark
// ones. Grey values from 128 up count as paper, so faint anti-aliased edges do not widen the box.
InkedPage inkOnFirstPage(const QString &pdf)
{
    // At 200 dpi a pixel is 0.127 mm, well below the 0.5 mm tolerance of the comparisons.
    constexpr double dpi = 200;
    constexpr double mmPerPixel = 25.4 / dpi;
    QPdfDocument document;
    EXPECT_EQ(document.load(pdf), QPdfDocument::Error::None);
    const QSizeF points = document.pagePointSize(0);
    // Points are 1/72 inch: an A4 width of 595.28 points becomes about 1654 pixels.
    const QImage rendered = document.render(0, (points * dpi / 72).toSize());
    // qGray ignores alpha, so a transparent pixel of the rendering could count as black. Painting
    // it over opaque white first prevents that.
    QImage paper(rendered.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, rendered);
    // The edges start inverted, so the first dark pixel sets all four of them.
    int left = paper.width(), top = paper.height(), right = -1, bottom = -1;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x)
            if (qGray(paper.pixel(x, y)) < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    // right and bottom are the indexes of the last dark pixels, hence the + 1. With left 79 and
    // right 1574 the box is 1496 pixels, or 190 mm.
    return {points * 25.4 / 72, QRectF(left * mmPerPixel, top * mmPerPixel, (right + 1 - left) * mmPerPixel,
                                       (bottom + 1 - top) * mmPerPixel)};
}

// The resolution of each picture placed in the PDF, as pdfimages reports it.
QList<int> imageResolutions(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // When the tool cannot start or takes over 30 seconds the list is empty, which the caller's
    // isEmpty check turns into a failure.
    if (!process.waitForFinished(30000))
        return {};
    QList<int> resolutions;
    const QStringList lines = QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The first two lines of the listing are the column titles and a rule.
    for (const QString &line : lines.mid(2)) {
        const QStringList columns = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Columns 12 and 13 hold the horizontal and vertical ppi. Each picture therefore adds two
        // entries, and shorter lines, such as the empty last one, are passed over.
        if (columns.size() > 13)
            resolutions << columns[12].toInt() << columns[13].toInt();
    }
    return resolutions;
}

} // namespace

TEST_F(A4InvoiceBrowser, PaperShowsTheInvoiceAtItsOwnSizeAndPlace)
{
    useBrowser(QStringLiteral(TAMRIK_OFFLINE_CHROMIUM));
    // A frame 10 mm inside the edges of an A4 page.
    const QString html =
        QStringLiteral("<!doctype html><html><head><style>@page{size:A4;margin:0}html,body{margin:0}"
                       ".frame{position:absolute;left:10mm;top:10mm;width:190mm;height:277mm;box-sizing:border-box;"
                       "border:1mm solid #000}</style></head><body><div class=\"frame\"></div></body></html>");
    const std::optional<QByteArray> pdf = await(HtmlToPdf::convert(html));
    ASSERT_TRUE(pdf);
    QTemporaryDir dir;
    const InkedPage browser = inkOnFirstPage(written(dir, "browser.pdf", *pdf));
    // The browser's own PDF is checked against the known frame first, since it is the reference
    // for both printed copies below.
    ASSERT_NEAR(browser.ink.left(), 10, 0.5);
    ASSERT_NEAR(browser.ink.width(), 190, 0.5);

    struct Case {
        const char *name;
        QPrinter::PrinterMode mode;
        int resolution; // of the page picture sent to the printer
    };
    for (const Case &c : {Case{"high", QPrinter::HighResolution, 600}, Case{"screen", QPrinter::ScreenResolution, 0}}) {
        QPrinter paper(c.mode);
        paper.setOutputFormat(QPrinter::PdfFormat);
        const QString out = dir.filePath(QLatin1StringView(c.name) + QStringLiteral(".pdf"));
        paper.setOutputFileName(out);
        ASSERT_TRUE(QtPdfPrinting::printPdf(paper, *pdf, QStringLiteral("فاتورة 1"))) << c.name;
        const InkedPage printed = inkOnFirstPage(out);
        EXPECT_NEAR(printed.page.width(), browser.page.width(), 0.5) << c.name;
        EXPECT_NEAR(printed.page.height(), browser.page.height(), 0.5) << c.name;
        for (const auto &[got, want] :
             {std::pair{printed.ink.left(), browser.ink.left()}, std::pair{printed.ink.top(), browser.ink.top()},
              std::pair{printed.ink.width(), browser.ink.width()},
              std::pair{printed.ink.height(), browser.ink.height()}})
            EXPECT_NEAR(got, want, 0.5) << c.name;
        // A resolution of 0 in the table means that the picture should match whatever the printer
        // reports for its mode.
        const int expected = c.resolution ? c.resolution : paper.resolution();
        // The page picture and its transparency mask.
        const QList<int> resolutions = imageResolutions(out);
        EXPECT_FALSE(resolutions.isEmpty()) << c.name;
        // The count equals the size only if every entry has the expected resolution.
        EXPECT_EQ(resolutions.count(expected), resolutions.size()) << c.name;
    }
}

TEST_F(A4InvoiceBrowser, AFixtureInvoiceBecomesAnA4PdfAndPrintsOntoA4)
{
    useBrowser(QStringLiteral(TAMRIK_OFFLINE_CHROMIUM));
    putTemplate(QStringLiteral("tax"), a4FixtureTemplate("tax.html"));
    ReceiptData receipt = sampleReceipt();
    receipt.invoiceNumber = QStringLiteral("INV-1001");
    // Rendering alone needs no print service, hence the nullptr; the printing below calls
    // QtPdfPrinting directly.
    A4Printer printer(A4Format::simplified, QString(), nullptr);
    const std::optional<QByteArray> pdf = await(printer.renderPdf(receipt));
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->startsWith("%PDF-"));
    EXPECT_GT(pdf->size(), 512);

    QTemporaryDir dir;
    const QString rendered = dir.filePath(QStringLiteral("invoice.pdf"));
    QFile file(rendered);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*pdf);
    // Closed before loading, so that buffered bytes are on disk when QPdfDocument reads the file
    // by path.
    file.close();
    QPdfDocument document;
    ASSERT_EQ(document.load(rendered), QPdfDocument::Error::None);
    ASSERT_EQ(document.pageCount(), 1);
    // A4 in points: 210 mm * 72 / 25.4 = 595.28, and 297 mm gives 841.89.
    EXPECT_NEAR(document.pagePointSize(0).width(), 595.28, 1.5);
    EXPECT_NEAR(document.pagePointSize(0).height(), 841.89, 1.5);
    EXPECT_TRUE(document.getAllText(0).text().contains(QStringLiteral("INV-1001")));

    // The print service lays the invoice onto A4 paper.
    QPrinter paper(QPrinter::ScreenResolution);
    paper.setOutputFormat(QPrinter::PdfFormat);
    paper.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    ASSERT_TRUE(QtPdfPrinting::printPdf(paper, *pdf, QStringLiteral("فاتورة INV-1001")));
    QPdfDocument printed;
    ASSERT_EQ(printed.load(dir.filePath(QStringLiteral("printed.pdf"))), QPdfDocument::Error::None);
    EXPECT_EQ(printed.pageCount(), 1);
    EXPECT_NEAR(printed.pagePointSize(0).width(), 595.28, 1.0);

    // The working folder has to end up empty, hidden files aside. Polling allows the removal to
    // finish after the PDF has been handed back.
    ASSERT_TRUE(test::waitUntil(
        [] { return QDir(HtmlToPdf::workingFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(); }));
}
