// The PDF-printing plugin of the Windows program on the prefix's printer, with the shell's "printto"
// handler for .pdf as a shop may have it: none (a stock Windows, whose Edge offers no such verb), one that
// ends at once with an error, and one that prints. It sets .pdf's file type for the time of the test and
// puts the prefix's back afterwards.
//   qt_shell_pdf_printing_test <pdf_print_handler.exe, as a Windows path>
#include "checks.h"
#include "engine/log.h"
#include "shell_pdf_printing.h"
#include "support/async.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <windows.h>

#include <optional>
#include <string>

namespace {

using namespace tamrik;

constexpr wchar_t kFileType[] = L"TamrikCheck.Pdf";

std::optional<std::wstring> defaultValue(const wchar_t *key)
{
    wchar_t value[512];
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key, nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

bool setDefaultValue(const std::wstring &key, const std::wstring &value)
{
    return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, value.c_str(),
                           DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// .pdf as a file type of the test's own, whose "printto" command is `command` (none: no such verb).
bool useHandler(const std::optional<std::wstring> &command)
{
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kFileType);
    const std::wstring type(kFileType);
    return setDefaultValue(L".pdf", type) && setDefaultValue(type, L"PDF for the check") &&
           (!command || setDefaultValue(type + L"\\shell\\printto\\command", *command));
}

qsizetype documentsWaiting()
{
    return QDir(QDir::temp().filePath(QStringLiteral("tamrik-print")))
        .entryList({QStringLiteral("*.pdf")}, QDir::Files)
        .size();
}

struct Attempt {
    bool printed;
    qint64 milliseconds;
    QStringList lines;
    qsizetype documentsLeft;
};

Attempt print(ShellPdfPrinting &printing, const InstalledPrinter &printer, const QByteArray &pdf)
{
    QStringList lines;
    const LogSink previous = setLogSink([&lines](const QString &line) { lines.append(line); });
    const qsizetype before = documentsWaiting();
    QElapsedTimer clock;
    clock.start();
    const bool printed = test::await(printing.printDirect(printer, pdf, QStringLiteral("فاتورة INV-1")));
    const qint64 took = clock.elapsed();
    setLogSink(previous);
    for (const QString &line : lines)
        std::printf("  logged: %s\n", line.toUtf8().constData());
    return {printed, took, lines, documentsWaiting() - before};
}

bool loggedOnce(const Attempt &attempt, const QString &words)
{
    return attempt.lines.size() == 1 && attempt.lines.first().contains(words);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    test::Checks checks;
    if (argc < 2) {
        checks.expect("the handler's path is given", false);
        return checks.exitCode();
    }
    const std::wstring handler = QString::fromLocal8Bit(argv[1]).toStdWString();
    const std::optional<std::wstring> prefixType = defaultValue(L".pdf");

    ShellPdfPrinting printing;
    const QList<InstalledPrinter> printers = test::await(printing.listPrinters());
    checks.expect("the prefix has a printer", !printers.isEmpty());
    if (printers.isEmpty())
        return checks.exitCode();
    const InstalledPrinter printer = printers.first();
    const QByteArray pdf("%PDF-1.4\n%%EOF\n");

    checks.expect("a file type without \"printto\" is set", useHandler(std::nullopt));
    const Attempt none = print(printing, printer, pdf);
    checks.expect("without a handler nothing prints", !none.printed);
    checks.expect("and it fails within a second", none.milliseconds < 1000);
    checks.expect("with one line naming the missing \"printto\"", loggedOnce(none, QStringLiteral("\"printto\"")));
    checks.expect("and no document left behind", none.documentsLeft == 0);

    checks.expect("a handler that fails is set", useHandler(L"\"" + handler + L"\""));
    const Attempt failing = print(printing, printer, pdf);
    checks.expect("a handler that ends with an error prints nothing", !failing.printed);
    checks.expect("and it fails well within the A4 limit", failing.milliseconds < 30000);
    checks.expect("with one line giving its exit code", loggedOnce(failing, QStringLiteral("exit code 2")));
    checks.expect("and no document left behind", failing.documentsLeft == 0);

    const QString printed = QFileInfo(QString::fromStdWString(handler)).dir().filePath(QStringLiteral("printed"));
    QDir(printed).removeRecursively();
    checks.expect("a handler that prints is set", useHandler(L"\"" + handler + L"\" \"%1\" %*"));
    const Attempt prints = print(printing, printer, pdf);
    checks.expect("a handler that prints succeeds", prints.printed && prints.lines.isEmpty());
    checks.expect("and has the document", QDir(printed).entryList({QStringLiteral("*.pdf")}, QDir::Files).size() == 1);

    RegDeleteTreeW(HKEY_CLASSES_ROOT, kFileType);
    if (prefixType)
        setDefaultValue(L".pdf", *prefixType);
    else
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L".pdf");
    return checks.exitCode();
}
