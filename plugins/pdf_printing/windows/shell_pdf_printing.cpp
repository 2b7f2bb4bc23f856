/*
 * Prints by writing the PDF to a temporary folder and starting the shell's "printto" handler on it
 * with the printer's name. Of the prepared QPrinter only that name is used, so its page setup does
 * not reach the handler. The result is true once a handler has taken the document, which does not
 * prove that paper came out. Files are removed at once on a failed start or a non-zero exit; the
 * others wait for a later print to clear them.
 */
#include "shell_pdf_printing.h"

#include "engine/log.h"
#include "engine/signal_wait.h"
#include "platform_pdf_printing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QUuid>
#include <QWinEventNotifier>

#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

namespace tamrik {
namespace {

// The handler reads the file after the call has returned, so files stay this long.
constexpr qint64 kKeepSeconds = 3600;
// A handler that ends within this time has finished (or failed); one still running has taken the document.
constexpr std::chrono::milliseconds kHandlerSettle{3000};

// Whether some program offers "printto" for PDF documents: Windows' own PDF viewer (Edge) offers none.
bool someProgramPrintsPdf()
{
    wchar_t command[2048];
    DWORD size = DWORD(std::size(command));
    // Only the result code counts, and the command text is dropped. Without truncation allowed, a
    // command too long for the buffer also gives false.
    return SUCCEEDED(AssocQueryStringW(ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND, L".pdf", L"printto", command, &size));
}

QString printFolder()
{
    return QDir::temp().filePath(QStringLiteral("tamrik-print"));
}

void removeOldFiles(const QDir &folder)
{
    // There is no timer: the age is checked when the next document is written. At 12:00 a file
    // last modified at 10:59 goes and one from 11:01 stays.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kKeepSeconds);
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        if (file.lastModified().toUTC() < before)
            QFile::remove(file.filePath());
}

std::optional<QString> writeDocument(const QByteArray &pdf)
{
    QDir folder(printFolder());
    if (!folder.mkpath(QStringLiteral(".")))
        return std::nullopt;
    removeOldFiles(folder);
    const QString path = folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pdf"));
    QFile file(path);
    // NewOnly refuses an existing file, so together with the random name no print can overwrite a
    // document that another handler is still reading.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(pdf) != pdf.size() || !file.flush())
        return std::nullopt;
    return path;
}

} // namespace

QCoro::Task<bool> ShellPdfPrinting::printOn(QPrinter &printer, const QByteArray &pdf, const QString &)
{
    const QString printerName = printer.printerName();
    // The name travels as one quoted parameter of the handler's command line.
    if (printerName.isEmpty() || printerName.contains(QLatin1Char('"')) || !pdf.startsWith("%PDF-"))
        co_return false;
    if (!someProgramPrintsPdf()) {
        logLine(QStringLiteral("[pdf-printing] no program offers \"printto\" for .pdf files, so nothing prints the "
                               "A4 invoice: install a PDF program that can print (Edge cannot)"));
        co_return false;
    }
    const std::optional<QString> path = writeDocument(pdf);
    if (!path) {
        logLine(QStringLiteral("[pdf-printing] cannot write the document for the print handler"));
        co_return false;
    }
    // This string and parameters must be named locals: info stores bare pointers into them, which
    // have to stay valid through ShellExecuteExW.
    const std::wstring file = QDir::toNativeSeparators(*path).toStdWString();
    const std::wstring parameters = L"\"" + printerName.toStdWString() + L"\"";
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // NO_UI keeps the shell from showing its own error box, NOASYNC makes the call finish its
    // launch work before returning, and NOCLOSEPROCESS supplies the process handle, which this
    // function must then close.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"printto";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info)) {
        logLine(QStringLiteral("[pdf-printing] no handler printed the document (error %1)").arg(GetLastError()));
        QFile::remove(*path);
        co_return false;
    }
    if (!info.hProcess) // handed to a program that was running already
        co_return true;
    bool failed = false;
    DWORD code = 0;
    {
        // The inner scope destroys the notifier before CloseHandle(), so it never watches a closed
        // handle.
        QWinEventNotifier ended(info.hProcess);
        SignalWait wait(kHandlerSettle);
        wait.on(&ended, &QWinEventNotifier::activated);
        // A zero timeout only polls, without blocking, and catches a handler that has already
        // ended.
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0)
            wait.settle();
        const bool settled = co_await wait == SignalWait::Outcome::Signalled;
        // Only a handler known to have ended with a non-zero code fails the print. Exit code 1
        // after one second gives false; a handler still running after three seconds, or an
        // unreadable exit code, gives true.
        failed = settled && GetExitCodeProcess(info.hProcess, &code) && code != 0;
    }
    CloseHandle(info.hProcess);
    if (failed) {
        logLine(QStringLiteral("[pdf-printing] the print handler ended with exit code %1; nothing printed").arg(code));
        QFile::remove(*path);
        co_return false;
    }
    co_return true;
}

std::unique_ptr<PdfPrinting> makePlatformPdfPrinting()
{
    return std::make_unique<ShellPdfPrinting>();
}

} // namespace tamrik
