/*
 * Tests PDF printing and saving with documents made on the spot and real Qt dialogs that are
 * answered by a timer. One path prints to a PDF file and loads the result again to compare page
 * sizes; the others go through a dialog or a named printer and check the reported outcome. A
 * dialog's answer has to be arranged before the call that opens it, because the test is waiting
 * inside that call while the dialog is on screen.
 */
#include "plugins/pdf_printing/qt_pdf_printing.h"

#include "support/async.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using test::await;

// Pages of the given sizes (A5 when none is given), each with its number written on it.
QByteArray pdfWithPages(int pages, const QList<QPageLayout> &layouts = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    const auto layoutOf = [&](int i) {
        // Pages beyond the end of the list fall back to A5 portrait, so pdfWithPages(1) is a
        // single A5 page.
        return i < layouts.size() ? layouts[i] : QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, {});
    };
    // Set before the painter starts, because beginning to paint opens the first page with the
    // layout in force at that moment.
    writer.setPageLayout(layoutOf(0));
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) {
            // The order matters: a new layout applies from the next page on, so setting it after
            // newPage would give each size to the page that follows.
            writer.setPageLayout(layoutOf(i));
            writer.newPage();
        }
        painter.drawText(100, 100, QStringLiteral("page %1").arg(i + 1));
    }
    // Finishes the document. Without it the buffer would be read before the closing parts of the
    // PDF are written.
    painter.end();
    return buffer.data();
}

// Answers the first dialog of type D that opens, on a later turn of the loop.
template <typename D> void whenDialogOpens(std::function<void(D *)> act)
{
    // Looks for the dialog every 5 ms and removes itself once it has found one. If no dialog of
    // that type ever shows, it goes on looking.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<D *>(w); dialog && dialog->isVisible()) {
                // Stopped before act runs, so an event loop inside act cannot trigger a second
                // answer. The timer is in the middle of its own signal, hence deleteLater and not
                // delete.
                timer->stop();
                timer->deleteLater();
                act(dialog);
                return;
            }
    });
    timer->start();
}

TEST(QtPdfPrintingTest, PrintsEveryPageAtItsOwnSize)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    QPrinter printer(QPrinter::ScreenResolution); // the page size is what is checked, not the detail
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out);
    // Two paper sizes and two orientations, so a printer that kept the first page's layout would
    // fail on page 2 and again on page 3.
    const QList<QPageLayout> layouts{
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}),
        QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, {}),
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, {}),
    };
    ASSERT_TRUE(QtPdfPrinting::printPdf(printer, pdfWithPages(3, layouts), QStringLiteral("فاتورة 7")));

    QPdfDocument printed;
    ASSERT_EQ(printed.load(out), QPdfDocument::Error::None);
    ASSERT_EQ(printed.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        // The full sheet in points, already turned for landscape: A4 is about 595 by 842 upright
        // and 842 by 595 on its side. One point of difference is allowed for rounding.
        const QSizeF expected = layouts[page].fullRect(QPageLayout::Point).size();
        EXPECT_NEAR(printed.pagePointSize(page).width(), expected.width(), 1.0) << page;
        EXPECT_NEAR(printed.pagePointSize(page).height(), expected.height(), 1.0) << page;
    }

    QPrinter other(QPrinter::HighResolution);
    other.setOutputFormat(QPrinter::PdfFormat);
    other.setOutputFileName(dir.filePath(QStringLiteral("bad.pdf")));
    // Data that is no PDF must give false even though the printer itself is usable.
    EXPECT_FALSE(QtPdfPrinting::printPdf(other, QByteArray("not a pdf"), QString()));
}

TEST(QtPdfPrintingTest, DirectPrintToAnUnknownPrinterFails)
{
    QtPdfPrinting printing;
    EXPECT_FALSE(await(printing.printDirect({QStringLiteral("no-such-printer"), QStringLiteral("x"), false},
                                            pdfWithPages(1), QStringLiteral("doc"))));
}

TEST(QtPdfPrintingTest, SavesThroughTheSaveDialogAndNothingWhenCancelled)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("فاتورة-12.pdf"));
    const QByteArray pdf = pdfWithPages(1);
    QtPdfPrinting printing;

    whenDialogOpens<QFileDialog>([target](QFileDialog *d) {
        // The name is chosen first and accept is called by name, which leaves the dialog as if the
        // user had pressed Save.
        d->selectFile(target);
        QMetaObject::invokeMethod(d, "accept"); // a slot, protected in QFileDialog
    });
    EXPECT_TRUE(await(printing.sharePdf(pdf, QStringLiteral("فاتورة-12.pdf"))));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file must hold the same bytes that were passed in, not a newly rendered document.
    EXPECT_EQ(saved.readAll(), pdf);

    // The earlier timer removed itself after its answer, so each further dialog needs a new one.
    whenDialogOpens<QFileDialog>([](QFileDialog *d) { d->reject(); });
    EXPECT_FALSE(await(printing.sharePdf(pdf, QStringLiteral("other.pdf"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.pdf"))));
}

TEST(QtPdfPrintingTest, CancelledPrintDialogPrintsNothing)
{
    QtPdfPrinting printing;
    whenDialogOpens<QPrintDialog>([](QPrintDialog *d) { d->reject(); });
    EXPECT_FALSE(await(printing.printWithDialog(pdfWithPages(1), QStringLiteral("doc"))));
    whenDialogOpens<QPrintDialog>([](QPrintDialog *d) { d->reject(); });
    // Cancelling the choice of a printer gives an empty optional, where cancelling a print gives
    // false.
    EXPECT_FALSE(await(printing.pickPrinter()).has_value());
}

} // namespace
} // namespace tamrik
