/*
 * Drives HTML-to-PDF conversion with a substitute browser and checks the arguments it received,
 * the bytes returned, the retries, the killing of hung processes and the cleanup on disk. The
 * fixture points the shared tuning at the substitute, and each case steers it through environment
 * variables that the child process inherits. The substitute logs its arguments, which the fixture
 * parses back into one list per run. Tuning, environment, clock and working folder are shared, so
 * cases that overlap would disturb each other.
 */
#include "printing/html_to_pdf.h"
#include "printing/invoice_content_policy.h"

#include "support/async.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tamrik;
using test::await;

namespace {

// Conversions through the stand-in browser, whose behaviour each case sets in its environment.
class HtmlToPdfTest : public ::testing::Test
{
protected:
    QTemporaryDir scratch;
    // Built from scratch, so it must stay declared after it: members are initialised in
    // declaration order.
    QString argLog = scratch.filePath(QStringLiteral("args.log"));
    QString folder = HtmlToPdf::workingFolder();

    void SetUp() override
    {
        // The working folder is not inside scratch, so entries of an earlier case would survive
        // into this one; several cases rely on it being absent or empty at the start.
        QDir(folder).removeRecursively();
        HtmlToPdf::tuning() = {QStringList{QStringLiteral(TAMRIK_FAKE_BROWSER)}, HtmlToPdf::kAttemptTimeout};
        qputenv("FAKE_BROWSER_LOG", argLog.toUtf8());
    }
    void TearDown() override
    {
        // Puts the defaults back, so that a shortened timeout or the substitute's path does not
        // reach tests that run later in the same process.
        HtmlToPdf::tuning() = {};
        for (const char *name : {"FAKE_BROWSER_LOG", "FAKE_BROWSER_BYTES", "FAKE_BROWSER_EXIT", "FAKE_BROWSER_HANG"})
            qunsetenv(name);
    }
    // The argument lists of the runs so far.
    QList<QStringList> runs() const
    {
        QFile file(argLog);
        // Begins with one open list; each "--end--" line closes it and opens the next. A log of a,
        // b, --end--, c, --end-- gives {a, b}, {c} and an empty list.
        QList<QStringList> all{{}};
        // No log means that no browser has run, which counts as zero runs rather than as an error.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line == QStringLiteral("--end--"))
                all.append(QStringList());
            else
                all.last().append(line);
        }
        // Drops the list opened by the last end marker. A run that has not written its marker yet
        // is dropped the same way and is not counted.
        all.removeLast();
        return all;
    }
    // What the attempts left in the working folder.
    QStringList leftovers() const { return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
};

// Reads the process state from /proc, so it works on Linux only. A missing entry means that the
// process has ended and been reaped.
bool processGone(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // A killed process whose parent is gone may linger as a zombie until it is reaped: it runs no more.
    const QByteArray line = stat.readAll();
    // The command name stands in parentheses and may itself hold spaces or a closing parenthesis,
    // so the state letter is located from the last one. In "12 (a b) Z 1" that is index 7, and the
    // state is at index 9.
    const qsizetype close = line.lastIndexOf(')');
    // If the process vanishes between opening and reading, the line may be empty and close is -1.
    // That answers "not gone", and a polling caller simply asks again.
    return close > 0 && line.mid(close + 2, 1) == "Z";
}

// Sets the time by path, because QFile cannot open a directory and the sweep test also has to age
// folders. A failed assertion leaves only this helper, not the calling test.
void setModified(const QString &path, const QDateTime &time)
{
    const timespec stamp{time.toSecsSinceEpoch(), 0};
    const timespec times[2] = {stamp, stamp};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

} // namespace

TEST_F(HtmlToPdfTest, WithoutABrowserNothingHappens)
{
    // One path does not exist and the other is a directory, so neither may be taken for a browser.
    HtmlToPdf::tuning().browserPaths = QStringList{scratch.filePath(QStringLiteral("none")), scratch.path()};
    // The count belongs to the process and not to this case, so it is compared with its earlier
    // value instead of zero.
    const int sweeps = HtmlToPdf::sweepCount();
    EXPECT_EQ(await(HtmlToPdf::convert(QStringLiteral("<p>x</p>"))), std::nullopt);
    // SetUp removed the folder, so its absence shows that the conversion gave up before preparing
    // any files.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(HtmlToPdf::sweepCount(), sweeps);
    EXPECT_TRUE(runs().isEmpty());
}

TEST_F(HtmlToPdfTest, TheBrowserIsLookedForInOrder)
{
    // The first two entries must be skipped as missing and as a directory. The shell after the
    // substitute shows that the first usable entry wins and not the last.
    HtmlToPdf::tuning().browserPaths =
        QStringList{scratch.filePath(QStringLiteral("missing")), scratch.path(), TAMRIK_FAKE_BROWSER, "/bin/sh"};
    EXPECT_EQ(HtmlToPdf::_findChromium(), QStringLiteral(TAMRIK_FAKE_BROWSER));

    // The variable is read at each call, so one process can check the list both without and with
    // the per-user entries, which come after the fixed ones.
    qunsetenv("LOCALAPPDATA");
    const QStringList fixed{QStringLiteral("/usr/bin/chromium"),
                            QStringLiteral("C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe"),
                            QStringLiteral("C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe"),
                            QStringLiteral("C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"),
                            QStringLiteral("C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe")};
    EXPECT_EQ(HtmlToPdf::defaultBrowserPaths(), fixed);
    qputenv("LOCALAPPDATA", "C:\\Users\\k\\AppData\\Local");
    const QStringList local{QStringLiteral("C:\\Users\\k\\AppData\\Local\\Microsoft\\Edge\\Application\\msedge.exe"),
                            QStringLiteral("C:\\Users\\k\\AppData\\Local\\Google\\Chrome\\Application\\chrome.exe")};
    EXPECT_EQ(HtmlToPdf::defaultBrowserPaths(), fixed + local);
    qunsetenv("LOCALAPPDATA");
}

TEST_F(HtmlToPdfTest, ABrowserRunWithTheExactArgumentsAndNothingLeftBehind)
{
    qputenv("FAKE_BROWSER_BYTES", "2000");
    const QString html = QStringLiteral("<html><body>فاتورة INV-1001</body></html>");
    const std::optional<QByteArray> pdf = await(HtmlToPdf::convert(html));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->size(), 2000);
    EXPECT_TRUE(pdf->startsWith("%PDF-"));

    const QList<QStringList> all = runs();
    ASSERT_EQ(all.size(), 1);
    const QStringList args = all.first();
    // Chromium refuses to start as root with its sandbox on, so a run as root carries one argument
    // more. Stopping here on a wrong count also protects the indexed reads below.
    ASSERT_EQ(args.size(), ::geteuid() == 0 ? 13 : 12);
    // The stamp cannot be known beforehand, so it is taken from the profile argument and then
    // required in the page and PDF names too: one stamp ties together everything an attempt
    // creates.
    const QString profile = args[5].mid(QStringLiteral("--user-data-dir=").size());
    ASSERT_TRUE(profile.startsWith(folder + QStringLiteral("/profile_")));
    const QString stamp = profile.mid(folder.size() + QStringLiteral("/profile_").size());
    EXPECT_GT(stamp.size(), 16);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+$")).match(stamp).hasMatch());
    const QString htmlPath = folder + QStringLiteral("/inv_") + stamp + QStringLiteral(".html");
    QStringList expected{QStringLiteral("--headless=new"),
                         QStringLiteral("--disable-gpu"),
                         QStringLiteral("--disable-extensions"),
                         QStringLiteral("--no-first-run"),
                         QStringLiteral("--no-default-browser-check"),
                         QStringLiteral("--user-data-dir=") + profile,
                         QStringLiteral("--disable-logging"),
                         QStringLiteral("--log-level=3"),
                         QStringLiteral("--disable-dev-shm-usage"),
                         QStringLiteral("--no-pdf-header-footer"),
                         QStringLiteral("--print-to-pdf=") + folder + QStringLiteral("/inv_") + stamp +
                             QStringLiteral(".pdf"),
                         QStringLiteral("file://") + htmlPath};
    if (::geteuid() == 0)
        expected << QStringLiteral("--no-sandbox");
    EXPECT_EQ(args, expected);
    EXPECT_TRUE(args[11].contains(QStringLiteral("/Tamrik POS/"))) << "spaces stay spaces in the URL";

    // The page is read from a copy next to the argument log, since the one in the working folder
    // is expected to be deleted.
    QFile page(argLog + QStringLiteral(".html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(page.readAll()), withContentPolicy(html));

    // Polls because the cleanup may finish after the result has been delivered.
    EXPECT_TRUE(test::waitUntil([&] { return leftovers().isEmpty(); })) << leftovers().join(' ').toStdString();
}

// A percent sign has to be escaped as well: p%41 left alone would be decoded to pA, another
// folder, while p%2541 decodes back to p%41. An unescaped # or ? would end the path early as a
// fragment or query. Windows paths get forward slashes and a slash before the drive letter.
TEST(HtmlToPdfFileUri, ThePathIsReadBackUnchanged)
{
    // Characters a URL reserves are escaped, so the browser finds the very file; a space stays a space.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("/home/k/.local/share/com.tamrik/Tamrik POS/print/inv_1.html"),
         QStringLiteral("file:///home/k/.local/share/com.tamrik/Tamrik POS/print/inv_1.html")},
        {QStringLiteral("/home/p#1/inv_1.html"), QStringLiteral("file:///home/p%231/inv_1.html")},
        {QStringLiteral("/home/p%41/inv_1.html"), QStringLiteral("file:///home/p%2541/inv_1.html")},
        {QStringLiteral("/home/q?x/inv_1.html"), QStringLiteral("file:///home/q%3Fx/inv_1.html")},
        {QStringLiteral("/home/ملف/inv_1.html"), QStringLiteral("file:///home/%D9%85%D9%84%D9%81/inv_1.html")},
        {QStringLiteral("C:\\Users\\C#Dev\\AppData\\Roaming\\com.tamrik\\Tamrik POS\\print\\inv_1.html"),
         QStringLiteral("file:///C:/Users/C%23Dev/AppData/Roaming/com.tamrik/Tamrik POS/print/inv_1.html")},
    };
    for (const auto &[path, url] : cases)
        EXPECT_EQ(HtmlToPdf::_fileUri(path), url) << path.toStdString();
}

TEST_F(HtmlToPdfTest, RunsThatGiveNoValidPdfAreTriedTwiceThenGiveNone)
{
    struct Case {
        const char *bytes; // none: no file at all
        const char *exit;
        bool succeeds;
        const char *logged;
    };
    // The pair 512 and 513 pins the size limit: a result must be larger than 512 bytes. The
    // 4000-byte case shows that a non-zero exit code rejects even a file that is large enough.
    const QList<Case> cases{
        {"512", "0", false, "[HtmlToPdf] chromium exit 0 (no valid pdf)"},
        {nullptr, "0", false, "[HtmlToPdf] chromium exit 0 (no valid pdf)"},
        {"4000", "3", false, "[HtmlToPdf] chromium exit 3 (no valid pdf)"},
        {"513", "0", true, nullptr},
    };
    for (const Case &c : cases) {
        // The log gathers runs across conversions, so it is removed to make runs() count this case
        // alone.
        QFile::remove(argLog);
        // The variable outlives a loop round; without the unset, the "no file" case would inherit
        // the size of the case before it.
        if (c.bytes)
            qputenv("FAKE_BROWSER_BYTES", c.bytes);
        else
            qunsetenv("FAKE_BROWSER_BYTES");
        qputenv("FAKE_BROWSER_EXIT", c.exit);
        test::LogCapture log;
        const std::optional<QByteArray> pdf = await(HtmlToPdf::convert(QStringLiteral("<p>x</p>")));
        const std::string name = std::string(c.bytes ? c.bytes : "no file") + " exit " + c.exit;
        EXPECT_EQ(pdf.has_value(), c.succeeds) << name;
        // A valid first result ends the work after one run; a failure brings exactly one more try.
        EXPECT_EQ(runs().size(), c.succeeds ? 1 : 2) << name;
        if (c.logged) {
            EXPECT_EQ(log.lines().filter(QString::fromLatin1(c.logged)).size(), 2) << name;
            EXPECT_EQ(log.lines(), QStringList({QString::fromLatin1(c.logged),
                                                QStringLiteral("[HtmlToPdf] render attempt 1 produced no pdf"),
                                                QString::fromLatin1(c.logged),
                                                QStringLiteral("[HtmlToPdf] render attempt 2 produced no pdf")}))
                << name;
        }
        EXPECT_TRUE(test::waitUntil([&] { return leftovers().isEmpty(); })) << name;
    }
}

TEST_F(HtmlToPdfTest, AHungBrowserIsKilledWithItsChildren)
{
    const QString pids = scratch.filePath(QStringLiteral("pids"));
    qputenv("FAKE_BROWSER_HANG", pids.toUtf8());
    // Long enough for a sanitizer build of the stand-in to start and write its ids on a loaded
    // machine; a browser killed before that would leave the test nothing to check.
    HtmlToPdf::tuning().attemptTimeout = std::chrono::milliseconds(2500);
    test::LogCapture log;
    // Both attempts have to run into the timeout, so this wait takes about five seconds.
    EXPECT_EQ(await(HtmlToPdf::convert(QStringLiteral("<p>x</p>"))), std::nullopt);
    // A browser stopped by the timeout is logged with exit code -1, as it has no exit code of its
    // own to report.
    EXPECT_EQ(log.lines().filter(QStringLiteral("[HtmlToPdf] chromium exit -1 (no valid pdf)")).size(), 2);
    EXPECT_EQ(runs().size(), 2);

    QFile file(pids);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList ids =
        QString::fromLatin1(file.readAll()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_EQ(ids.size(), 4); // each attempt's browser and its child
    for (const QString &id : ids) {
        const pid_t pid = pid_t(id.toInt());
        // A killed process does not disappear at once, so its end is awaited for up to three
        // seconds.
        const bool gone = test::waitUntil([&] { return processGone(pid); }, 3000);
        EXPECT_TRUE(gone) << "process " << pid << " still runs";
        if (!gone)
            ::kill(pid, SIGKILL);
    }
}

TEST_F(HtmlToPdfTest, TheSweepRemovesOnlyOldEntriesOfItsOwn)
{
    // The nested folder makes the sweep prove that it removes whole trees. It is created before
    // the times are set, because adding an entry would renew the modification time of its parent.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/profile_old/Default")));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/profile_recent")));
    for (const char *name : {"inv_old.html", "inv_recent.pdf", "other_old.txt"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The given time lies an hour back, so a sweep that used the real clock would see the recent
    // entries as 3899 seconds old and remove them too. Ages of 301 and 299 seconds enclose the
    // limit from both sides.
    const QDateTime now = QDateTime::currentDateTime().addSecs(-3600);
    for (const char *name : {"profile_old", "inv_old.html", "other_old.txt"})
        setModified(folder + QLatin1Char('/') + QLatin1String(name), now.addSecs(-301));
    for (const char *name : {"profile_recent", "inv_recent.pdf"})
        setModified(folder + QLatin1Char('/') + QLatin1String(name), now.addSecs(-299));

    HtmlToPdf::removeStaleEntries(folder, now);
    QStringList left = leftovers();
    left.sort();
    // other_old.txt is old enough but has neither the inv_ nor the profile_ prefix, so it stays.
    EXPECT_EQ(left, QStringList({"inv_recent.pdf", "other_old.txt", "profile_recent"}));
}

TEST_F(HtmlToPdfTest, OneConversionInTwentySweeps)
{
    qputenv("FAKE_BROWSER_BYTES", "600");
    test::FakeClock clock(QDateTime::currentDateTime().addSecs(3600)); // everything on disk is old by this clock
    Clock::setSystem(&clock);
    const QString marker = folder + QStringLiteral("/inv_marker.html");
    int swept = 0;
    // Runs one full period, so exactly one sweep falls into it wherever the count stood when the
    // case began.
    for (int i = 0; i < HtmlToPdf::kSweepEvery; ++i) {
        // The folder is absent in the first round and the marker is gone after a sweep, so both
        // are made again each time. The marker's inv_ prefix makes it something the sweep may
        // remove.
        QDir().mkpath(folder);
        QFile file(marker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_TRUE(await(HtmlToPdf::convert(QStringLiteral("<p>x</p>"))));
        swept += QFile::exists(marker) ? 0 : 1;
    }
    Clock::setSystem(nullptr);
    EXPECT_EQ(swept, 1);
}
