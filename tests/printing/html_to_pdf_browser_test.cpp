// HTML to PDF through the real headless Chromium: what the browser reads back of the file URL, what it may
// reach from an invoice, and who may read the files it works with.
#include "printing/html_to_pdf.h"
#include "printing/invoice_html.h"

#include "printing/a4_templates.h"
#include "printing/sample_receipts.h"
#include "support/async.h"
#include "support/file_mode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using test::await;

// The text of the PDF's pages, as pdftotext would give it.
QString pdfText(const QByteArray &pdf)
{
    // QPdfDocument loads by path here, so the bytes pass through a temporary file that disappears
    // with dir. A failed write or load gives an empty string, which the callers' checks for
    // expected text then report.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("x.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return QString();
    // Flushes the bytes to disk before the document opens the same path.
    file.close();
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None)
        return QString();
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += document.getAllText(page).text() + QLatin1Char('\n');
    return text;
}

// The pages of the PDF as pictures at 100 dpi.
QList<QImage> pdfPages(const QByteArray &pdf)
{
    // The same detour through a temporary file as in pdfText; on failure the list is empty, so a
    // caller has to rule that out before comparing two lists.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("x.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None)
        return {};
    QList<QImage> pages;
    // An A4 width of 595.28 points becomes 827 pixels.
    for (int page = 0; page < document.pageCount(); ++page)
        pages.append(document.render(page, (document.pagePointSize(page) * 100 / 72).toSize()));
    return pages;
}

// The tuning is shared by the whole process. Each test starts with the offline wrapper as its only
// browser and may replace it; TearDown puts the defaults back either way.
class HtmlToPdfBrowser : public ::testing::Test
{
protected:
    QTemporaryDir scratch;

    void SetUp() override { HtmlToPdf::tuning().browserPaths = QStringList{QStringLiteral(TAMRIK_OFFLINE_CHROMIUM)}; }
    void TearDown() override { HtmlToPdf::tuning() = {}; }
};

// Put into a URL unescaped, "p#1" would end at the # and "p%41" would be read as "pA", so the
// browser would look in the wrong folder. The blank and the Arabic name cover the other characters
// that need encoding.
TEST_F(HtmlToPdfBrowser, TheBrowserReadsTheFileUrlBackInFoldersWithReservedCharacters)
{
    const QString html = QStringLiteral("<!doctype html><html><body><p>FOLDER-READ-BACK</p></body></html>");
    for (const QString &name :
         {QStringLiteral("p#1"), QStringLiteral("p%41"), QStringLiteral("a b"), QStringLiteral("ملف")}) {
        const QString folder = scratch.filePath(name + QStringLiteral("/print"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Called directly because it takes the folder as an argument, while convert works in its
        // own working folder.
        const std::optional<QByteArray> pdf =
            await(HtmlToPdf::_renderOnce(QStringLiteral(TAMRIK_OFFLINE_CHROMIUM), folder, html));
        ASSERT_TRUE(pdf) << name.toStdString();
        // A browser can print an error page to PDF as well, so having a PDF is not enough; the
        // page's own text must be in it.
        EXPECT_TRUE(pdfText(*pdf).contains(QStringLiteral("FOLDER-READ-BACK"))) << name.toStdString();
    }
}

// The rights are read from inside the browser run, when the folder, the page and the PDF all exist
// together, and afterwards the folder is checked once more from outside.
TEST_F(HtmlToPdfBrowser, ThePrintFolderThePageAndThePdfAreTheUsersAlone)
{
    // Beside the real browser, a wrapper notes the rights of the page, the folder and the PDF once it has run.
    const QString modes = scratch.filePath(QStringLiteral("modes"));
    const QString wrapper = scratch.filePath(QStringLiteral("browser"));
    QFile script(wrapper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script passes its arguments on unchanged and saves the browser's exit status. It then
    // takes the PDF's path from --print-to-pdf, derives the page's path by swapping .pdf for
    // .html, and writes the three modes to the notes file. Leaving with the saved status lets the
    // conversion judge the run as if the browser had been started directly.
    script.write("#!/bin/sh\n" TAMRIK_OFFLINE_CHROMIUM " \"$@\"\ncode=$?\nfor a in \"$@\"; do\n"
                 "  case \"$a\" in --print-to-pdf=*) pdf=\"${a#--print-to-pdf=}\";; esac\ndone\n"
                 "stat -c %a \"$(dirname \"$pdf\")\" \"${pdf%.pdf}.html\" \"$pdf\" > '" +
                 QFile::encodeName(modes) + "'\nexit $code\n");
    script.close();
    // Without the execute right the script could not be started as a browser.
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    HtmlToPdf::tuning().browserPaths = QStringList{wrapper};

    // A folder left open by an earlier version is closed too.
    ASSERT_TRUE(QDir().mkpath(HtmlToPdf::workingFolder()));
    // This is mode 705: others may list and enter the folder until convert tightens it.
    ASSERT_TRUE(QFile::setPermissions(HtmlToPdf::workingFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                                      QFileDevice::ExeOther));
    ASSERT_TRUE(await(HtmlToPdf::convert(QStringLiteral("<p>x</p>"))));
    QFile noted(modes);
    ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
    // One line for each path given to stat, in the order folder, page, PDF. %a prints octal
    // without a leading zero.
    EXPECT_EQ(QString::fromLatin1(noted.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({"700", "600", "600"}));
    EXPECT_EQ(test::fileMode(HtmlToPdf::workingFolder()), 0700u);
}

// Answers every request on a loopback port and keeps their first lines.
class Listener
{
public:
    Listener()
    {
        // Without a port argument the system picks a free one.
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting sockets, so the queue is
            // emptied.
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                // Counted on connecting, so a peer that sends nothing still shows.
                ++_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                    _requests.append(QString::fromLatin1(socket->readLine()).trimmed());
                    // An empty answer and a close let the browser finish the request instead of
                    // waiting for more.
                    socket->write("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    quint16 port() const { return _server.serverPort(); }
    const QStringList &requests() const { return _requests; }
    int connections() const { return _connections; }

private:
    QTcpServer _server;
    QStringList _requests;
    int _connections = 0;
};

// One page tries five things: a script that rewrites visible text, a fetch, a remote picture, and
// frames on two local files. The PDF's text shows whether the script or the frames took effect,
// and the listener shows whether the fetch or the picture went out.
TEST_F(HtmlToPdfBrowser, AnInvoiceRunsNoScriptReachesNoAddressAndShowsNoLocalFile)
{
    // The browser itself, with the loopback network, so that a reached address would show on the listener.
    HtmlToPdf::tuning().browserPaths = QStringList{QStringLiteral("/usr/bin/chromium")};
    Listener listener;
    // A port of 0 would mean that nothing is listening, and the empty request list at the end
    // would prove nothing.
    ASSERT_NE(listener.port(), 0);
    const QString local = scratch.filePath(QStringLiteral("local.txt"));
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("LOCAL-FILE-CONTENT");
    file.close();
    QFile hostnameFile(QStringLiteral("/etc/hostname"));
    // Stays empty where the file cannot be read. The check below is then skipped, because every
    // text contains the empty string.
    const QString hostname =
        hostnameFile.open(QIODevice::ReadOnly) ? QString::fromLatin1(hostnameFile.readAll()).trimmed() : QString();

    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(listener.port());
    const QString html =
        QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><style>@page{size:A4;margin:0}</style>"
                       "</head><body><p id=\"s\">SCRIPT-OFF</p>"
                       "<script>document.getElementById('s').textContent='SCRIPT-RAN';"
                       "fetch('%1/beacon?total=80.50');</script>"
                       "<img src=\"%1/pixel.png\">"
                       "<iframe src=\"file://%2\"></iframe><iframe src=\"file:///etc/hostname\"></iframe>"
                       "</body></html>")
            .arg(address, local);
    const std::optional<QByteArray> pdf = await(HtmlToPdf::convert(html));
    ASSERT_TRUE(pdf);
    const QString text = pdfText(*pdf);
    // Shows that the page itself was printed with its original text; without that, the missing
    // texts below could come from a blank page.
    EXPECT_TRUE(text.contains(QStringLiteral("SCRIPT-OFF"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SCRIPT-RAN")));
    EXPECT_FALSE(text.contains(QStringLiteral("LOCAL-FILE-CONTENT")));
    if (!hostname.isEmpty())
        EXPECT_FALSE(text.contains(hostname)) << text.toStdString();
    EXPECT_TRUE(listener.requests().isEmpty()) << listener.requests().join(QStringLiteral(", ")).toStdString();
}

// Tries a refresh in different spellings: double, single and no quotes, extra blanks, upper case,
// a short delay, and inside noscript, whose markup takes effect where scripting is off. For each,
// the PDF must show the page itself and not the target.
TEST_F(HtmlToPdfBrowser, ATemplateThatRefreshesPrintsItsOwnPageAndGoesNowhere)
{
    HtmlToPdf::tuning().browserPaths = QStringList{QStringLiteral("/usr/bin/chromium")};
    Listener listener;
    ASSERT_NE(listener.port(), 0);
    const QString to = QStringLiteral("http://127.0.0.1:%1/exfil?total=11.50&inv=INV-1").arg(listener.port());
    // Only the forms that lead to http can show on the listener; the one that leads to a file is
    // caught by the OWN-PAGE check.
    const std::vector<std::pair<const char *, QString>> forms = {
        {"to http", QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=%1\">").arg(to)},
        {"to file", QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=file:///etc/hostname\">")},
        {"with a delay", QStringLiteral("<meta  http-equiv = 'refresh'  content=' 0.2 ; URL=%1'>").arg(to)},
        {"upper case", QStringLiteral("<META HTTP-EQUIV=REFRESH CONTENT=\"0;URL=%1\">").arg(to)},
        {"inside noscript",
         QStringLiteral("<noscript><meta http-equiv=\"Refresh\" content=\"0;url=%1\"></noscript>").arg(to)},
    };
    for (const auto &[name, refresh] : forms) {
        const QString html =
            QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">%1</head><body><p>OWN-PAGE</p>"
                           "</body></html>")
                .arg(refresh);
        const std::optional<QByteArray> pdf = await(HtmlToPdf::convert(html));
        ASSERT_TRUE(pdf) << name;
        const QString text = pdfText(*pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("OWN-PAGE"))) << name << ": " << text.toStdString();
        // A request sent just before the browser ended is read here.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        // Checks connections rather than requests, so one that is opened without a request line
        // counts too. The listener serves all the forms, so a connection made by an earlier form
        // would still show here.
        EXPECT_EQ(listener.connections(), 0)
            << name << ": " << listener.requests().join(QStringLiteral(", ")).toStdString();
    }
}

// Prints each fixture template twice, once as built and once with the policy in front, and
// compares the pages as pictures. A policy that blocked a style or an embedded image the template
// uses would change the pixels.
TEST_F(HtmlToPdfBrowser, TheFixtureInvoicesPrintAsTheyDidWithoutThePolicy)
{
    ReceiptData receipt = test::sampleReceipt();
    // The logo and the stamp are data: URLs, so the policy has to let embedded pictures through
    // for the pages to match.
    receipt.logo = QStringLiteral("data:image/png;base64,") + test::solidLogoBase64();
    receipt.stamp = receipt.logo;
    for (const auto &[name, kind] :
         {std::pair{"tax.html", A4Format::simplified}, std::pair{"normal.html", A4Format::normal}}) {
        const QString html = InvoiceHtml::build(receipt, kind, test::a4FixtureTemplate(name));
        // Each template gets a folder of its own for the direct render.
        const QString folder = scratch.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QDir().mkpath(folder));
        // _renderOnce hands the page over as it stands; convert puts the policy in front of it.
        const std::optional<QByteArray> bare =
            await(HtmlToPdf::_renderOnce(QStringLiteral(TAMRIK_OFFLINE_CHROMIUM), folder, html));
        const std::optional<QByteArray> policed = await(HtmlToPdf::convert(html));
        ASSERT_TRUE(bare && policed) << name;
        const QList<QImage> expected = pdfPages(*bare);
        // Two PDFs that could not be read would both give empty lists and compare equal, so the
        // reference must have pages.
        ASSERT_FALSE(expected.isEmpty()) << name;
        // Compares the number of pages as well as every pixel, with no tolerance.
        EXPECT_TRUE(expected == pdfPages(*policed)) << name;
    }
}

} // namespace
} // namespace tamrik
