// The real headless Chromium, started without a network through the build tree's wrapper. Each run takes
// seconds, so one invoice goes the whole way here: template, browser, PDF, and the print service's pages.
#include "plugins/pdf_printing/qt_pdf_printing.h"
#include "printing/a4_test_support.h"
#include "printing/sample_receipts.h"
#include "support/wait.h"

#include <QPdfDocument>
#include <QPrinter>
#include <QTemporaryDir>

using namespace tamrik;
using namespace tamrik::test;

namespace {

using A4InvoiceBrowser = A4Test;

} // namespace

TEST_F(A4InvoiceBrowser, AFixtureInvoiceBecomesAnA4PdfAndPrintsOntoA4)
{
    useBrowser(QStringLiteral(TAMRIK_OFFLINE_CHROMIUM));
    putTemplate(QStringLiteral("tax"), a4FixtureTemplate("tax.html"));
    ReceiptData receipt = sampleReceipt();
    receipt.invoiceNumber = QStringLiteral("INV-1001");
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
    file.close();
    QPdfDocument document;
    ASSERT_EQ(document.load(rendered), QPdfDocument::Error::None);
    ASSERT_EQ(document.pageCount(), 1);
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

    ASSERT_TRUE(test::waitUntil(
        [] { return QDir(HtmlToPdf::workingFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(); }));
}
