/*
 * Converts invoice HTML to PDF by running an installed Chromium-family browser headless. convert
 * finds the browser, prepares a private working folder, sweeps old leftovers now and then, and
 * calls _renderOnce until an attempt yields a PDF or the attempts run out. Each attempt writes its
 * own page, PDF and browser profile under a fresh stamp, waits for the process without blocking,
 * and schedules the three for removal. Errors are logged and end as an empty result, so callers of
 * convert see no exception from a failed render. Removal relies on a running event loop, and the
 * sweep picks up what it leaves behind.
 */
#include "printing/html_to_pdf.h"

#include "core/clock.h"
#include "core/detached_task.h"
#include "engine/log.h"
#include "engine/private_files.h"
#include "engine/waits.h"
#include "printing/invoice_content_policy.h"
#include "printing/meta_refresh.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <stdexcept>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tamrik {

namespace {

constexpr std::chrono::seconds kStartTimeout{30};
// How long a killed browser gets to end before it is left to the sweep.
constexpr std::chrono::seconds kKillGrace{5};

int sweepCounter = 0;
// Keeps two stamps apart within this process when the clock gives the same microsecond twice:
// 1700000000000000 with sequence 3 gives "17000000000000003", the next one ends in 4.
quint64 attemptSequence = 0;

// Microseconds since the epoch directly followed by the attempt's sequence number.
QString nextStamp()
{
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return QString::number(micros) + QString::number(attemptSequence++);
}

QString joined(const QString &folder, const QString &name)
{
    return QDir::toNativeSeparators(QDir(folder).filePath(name));
}

// A link to a folder is removed as a link, because recursing through it would empty the folder it
// points to. A path that does not exist is passed over quietly.
void removeEntry(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// Started without waiting; a failure leaves the entry for a later sweep.
void removeLater(QStringList paths)
{
    QTimer::singleShot(0, [paths = std::move(paths)] {
        for (const QString &path : paths)
            removeEntry(path);
    });
}

// Ends the browser together with the processes it started.
void killTree(QProcess &process)
{
#ifdef Q_OS_WIN
    process.kill();
    QProcess::startDetached(QStringLiteral("taskkill"), {QStringLiteral("/T"), QStringLiteral("/F"),
                                                         QStringLiteral("/PID"), QString::number(process.processId())});
#else
    // The browser leads its own process group (see _renderOnce), which holds all its children.
    ::kill(-pid_t(process.processId()), SIGKILL);
    // Also sent to the browser alone, in case the group signal did not reach it.
    process.kill();
#endif
}

// A missing or too small file means no PDF, while one that exists but cannot be opened throws. The
// size is tested again on the bytes read, since the file can differ by then from what the first
// test saw.
std::optional<QByteArray> readPdf(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.size() <= HtmlToPdf::kMinPdfBytes)
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + path + ": " + file.errorString()).toStdString());
    QByteArray bytes = file.readAll();
    if (bytes.size() <= HtmlToPdf::kMinPdfBytes)
        return std::nullopt;
    return bytes;
}

// A short write or a failed flush throws, so the browser is not started on a cut-off page. The
// file is closed on return, before the process starts.
void writeHtml(const QString &path, const QString &html)
{
    QFile file(path);
    const QByteArray bytes = html.toUtf8();
    if (!openPrivateForWrite(file) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
}

} // namespace

// One mutable instance for the process; a change applies to whatever reads it next, even the
// timeout of a conversion already under way.
HtmlToPdf::Tuning &HtmlToPdf::tuning()
{
    static Tuning tuning;
    return tuning;
}

// The order is the preference, as _findChromium takes the first path that is a file. The per-user
// installs come last and only when LOCALAPPDATA is set.
QStringList HtmlToPdf::defaultBrowserPaths()
{
    QStringList paths;
#ifdef Q_OS_LINUX
    paths << QStringLiteral("/usr/bin/chromium");
#endif
    paths << QStringLiteral("C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe")
          << QStringLiteral("C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe")
          << QStringLiteral("C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe")
          << QStringLiteral("C:\\Program Files (x86)\\Google\\Chrome\\Application\\chrome.exe");
    if (qEnvironmentVariableIsSet("LOCALAPPDATA")) {
        const QString local = qEnvironmentVariable("LOCALAPPDATA");
        paths << local + QStringLiteral("\\Microsoft\\Edge\\Application\\msedge.exe")
              << local + QStringLiteral("\\Google\\Chrome\\Application\\chrome.exe");
    }
    return paths;
}

QString HtmlToPdf::workingFolder()
{
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                    QStringLiteral("/print"));
}

int HtmlToPdf::sweepCount()
{
    return sweepCounter;
}

std::optional<QString> HtmlToPdf::_findChromium()
{
    // A list set in the tuning replaces the defaults entirely, so an empty one means no browser is
    // found.
    const QStringList candidates = tuning().browserPaths.value_or(defaultBrowserPaths());
    for (const QString &path : candidates)
        if (QFileInfo(path).isFile())
            return path;
    return std::nullopt;
}

QString HtmlToPdf::_fileUri(const QString &path)
{
    QString uri = path;
    uri.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An absolute Unix path brings its own first slash.
    if (uri.startsWith(QLatin1Char('/')))
        uri.remove(0, 1);
    // The browser would read "%", "#", "?" and the like as URL syntax; escaped, it reads the path back as it is.
    // The drive's colon and spaces may stand as they are.
    return QStringLiteral("file:///") + QString::fromLatin1(QUrl::toPercentEncoding(uri, QByteArrayLiteral("/: ")));
}

// The separate user data folder keeps the run apart from a browser the user has open; with a
// shared profile Chromium would hand the page to that instance and exit without printing.
QStringList HtmlToPdf::browserArguments(const QString &pdf, const QString &profile, const QString &html)
{
    QStringList args{QStringLiteral("--headless=new"),
                     QStringLiteral("--disable-gpu"),
                     QStringLiteral("--disable-extensions"),
                     QStringLiteral("--no-first-run"),
                     QStringLiteral("--no-default-browser-check"),
                     QStringLiteral("--user-data-dir=") + profile,
                     QStringLiteral("--disable-logging"),
                     QStringLiteral("--log-level=3"),
                     QStringLiteral("--disable-dev-shm-usage"),
                     QStringLiteral("--no-pdf-header-footer"),
                     QStringLiteral("--print-to-pdf=") + pdf,
                     _fileUri(html)};
#ifdef Q_OS_LINUX
    // Chromium refuses to run as root with its sandbox on.
    if (::geteuid() == 0)
        args << QStringLiteral("--no-sandbox");
#endif
    return args;
}

QCoro::Task<std::optional<QByteArray>> HtmlToPdf::convert(QString html)
{
    try {
        const std::optional<QString> browser = _findChromium();
        if (!browser)
            co_return std::nullopt;
        const QString folder = workingFolder();
        if (!makePrivateDir(folder))
            throw std::runtime_error(("cannot create " + folder).toStdString());
        _sweepStale(folder);
        // Prepared once, so every attempt renders the same page.
        const QString page = withContentPolicy(withoutMetaRefresh(html));
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            std::optional<QByteArray> pdf = co_await _renderOnce(*browser, folder, page);
            if (pdf)
                co_return pdf;
            logLine(QStringLiteral("[HtmlToPdf] render attempt %1 produced no pdf").arg(attempt));
        }
    } catch (...) {
        logLine(QStringLiteral("[HtmlToPdf] ") + exceptionText(std::current_exception()));
    }
    co_return std::nullopt;
}

// The strings are taken by value because the coroutine suspends and must own them until it ends.
QCoro::Task<std::optional<QByteArray>> HtmlToPdf::_renderOnce(QString browser, QString folder, QString html)
{
    // A new stamp per attempt keeps a retry clear of files that a killed browser may still hold,
    // and of the delayed removal of the previous attempt's files.
    const QString stamp = nextStamp();
    const QString htmlPath = joined(folder, QStringLiteral("inv_") + stamp + QStringLiteral(".html"));
    const QString pdfPath = joined(folder, QStringLiteral("inv_") + stamp + QStringLiteral(".pdf"));
    const QString profile = joined(folder, QStringLiteral("profile_") + stamp);
    std::optional<QByteArray> result;
    try {
        writeHtml(htmlPath, html);
        QProcess process;
        // An unread pipe could fill and stall the browser.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
        // Runs in the child between fork and exec, where only async-signal-safe calls are allowed.
        // setsid makes the child's process id its group id as well, which killTree needs to signal
        // the whole group.
        process.setChildProcessModifier([] {
            ::setsid();
            // The PDF and the profile the browser writes hold the invoice: the user's alone.
            ::umask(077);
        });
#endif
        process.start(browser, browserArguments(pdfPath, profile, htmlPath));
        const bool started = co_await waitForStarted(process, kStartTimeout);
        if (!started)
            throw std::runtime_error(("cannot start " + browser + ": " + process.errorString()).toStdString());
        // Stands for a crash and for a timeout alike, so neither passes the test for 0 below.
        int exitCode = -1;
        const bool finished = co_await waitForFinished(process, tuning().attemptTimeout);
        // The state is checked as well, because the wait can report false for a process that has
        // ended all the same.
        if (finished || process.state() == QProcess::NotRunning) {
            exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        } else {
            killTree(process);
            // The outcome is ignored: exitCode stays -1, so a file left by a killed browser is not
            // read even if it looks complete.
            co_await waitForFinished(process, kKillGrace);
        }
        // Exit code 0 is not enough by itself; readPdf must also find a file of plausible size.
        if (exitCode == 0)
            result = readPdf(pdfPath);
        if (!result)
            logLine(QStringLiteral("[HtmlToPdf] chromium exit %1 (no valid pdf)").arg(exitCode));
    } catch (...) {
        logLine(QStringLiteral("[HtmlToPdf] ") + exceptionText(std::current_exception()));
        result.reset();
    }
    // Reached after success, failure and exceptions alike. The PDF is already in memory, so its
    // file is no longer needed.
    removeLater({htmlPath, pdfPath, profile});
    co_return result;
}

void HtmlToPdf::_sweepStale(const QString &folder)
{
    // The counter is tested before it is raised, so the first conversion of a process sweeps. With
    // kSweepEvery at 10, calls 1, 11 and 21 would sweep.
    if (sweepCounter++ % kSweepEvery != 0)
        return;
    removeStaleEntries(folder, Clock::system().now());
}

// Judges by name and age alone and cannot tell whether an entry is in use, so kStaleAfter has to
// stay well above the time a conversion can take.
void HtmlToPdf::removeStaleEntries(const QString &folder, const QDateTime &now)
{
    const QDateTime limit = now.addSecs(-kStaleAfter.count());
    // Looks at the top level only; a profile folder is judged by its own modification time and
    // removed whole.
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QFileInfo info = entries.nextFileInfo();
        const QString name = info.fileName();
        // These prefixes must match the names made in _renderOnce; anything else in the folder is
        // left alone.
        if (!name.startsWith(QStringLiteral("inv_")) && !name.startsWith(QStringLiteral("profile_")))
            continue;
        if (info.lastModified() < limit)
            removeEntry(info.filePath());
    }
}

} // namespace tamrik
