#include "shell_pdf_printing.h"

#include "engine/log.h"
#include "platform_pdf_printing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QUuid>

#include <windows.h>

#include <shellapi.h>

namespace tamrik {
namespace {

// The handler reads the file after the call has returned, so files stay this long.
constexpr qint64 kKeepSeconds = 3600;

QString printFolder()
{
    return QDir::temp().filePath(QStringLiteral("tamrik-print"));
}

void removeOldFiles(const QDir &folder)
{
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(pdf) != pdf.size() || !file.flush())
        return std::nullopt;
    return path;
}

} // namespace

bool ShellPdfPrinting::printOn(QPrinter &printer, const QByteArray &pdf, const QString &)
{
    const QString printerName = printer.printerName();
    // The name travels as one quoted parameter of the handler's command line.
    if (printerName.isEmpty() || printerName.contains(QLatin1Char('"')) || !pdf.startsWith("%PDF-"))
        return false;
    const std::optional<QString> path = writeDocument(pdf);
    if (!path) {
        logLine(QStringLiteral("[pdf-printing] cannot write the document for the print handler"));
        return false;
    }
    const std::wstring file = QDir::toNativeSeparators(*path).toStdWString();
    const std::wstring parameters = L"\"" + printerName.toStdWString() + L"\"";
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.lpVerb = L"printto";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info)) {
        logLine(QStringLiteral("[pdf-printing] no handler printed the document (error %1)").arg(GetLastError()));
        QFile::remove(*path);
        return false;
    }
    return true;
}

std::unique_ptr<PdfPrinting> makePlatformPdfPrinting()
{
    return std::make_unique<ShellPdfPrinting>();
}

} // namespace tamrik
