/*
 * Fills the spooler table with lambdas that pass each call on to winspool, turning UTF-16 views
 * into wide strings and Win32 results into bool. The table keeps no state of its own: the handle
 * written out by openPrinter travels through the later calls until closePrinter. Only the
 * default-printer query is looked up at run time, once for the process.
 */
#include "system_spooler.h"

#include <windows.h>
#include <winspool.h>

#include <string>

namespace tamrik {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

// A view need not end in a null, which the spooler calls rely on, so the text is copied into a
// string that does.
std::wstring wide(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}

using DefaultPrinterQuery = BOOL(WINAPI *)(LPWSTR buffer, LPDWORD size);

DefaultPrinterQuery defaultPrinterQuery()
{
    // Kept loaded for the life of the process: the table may be used on any thread at any time.
    static const DefaultPrinterQuery query = [] {
        HMODULE winspool = LoadLibraryW(L"winspool.drv");
        return winspool ? reinterpret_cast<DefaultPrinterQuery>(
                              reinterpret_cast<void (*)()>(GetProcAddress(winspool, MAKEINTRESOURCEA(203))))
                        : nullptr;
    }();
    return query;
}

} // namespace

SpoolerFunctions systemSpooler()
{
    SpoolerFunctions f;
    f.openPrinter = [](std::u16string_view name, SpoolerFunctions::Handle *printer) {
        std::wstring printerName = wide(name);
        HANDLE handle = nullptr;
        // An empty name becomes a null pointer, which opens the local print server instead of a
        // printer.
        const BOOL opened = OpenPrinterW(printerName.empty() ? nullptr : printerName.data(), &handle, nullptr);
        *printer = handle;
        return opened != FALSE;
    };
    f.startDoc = [](SpoolerFunctions::Handle printer, std::u16string_view document, std::u16string_view dataType) {
        std::wstring documentName = wide(document);
        std::wstring type = wide(dataType);
        DOC_INFO_1W info{documentName.data(), nullptr, type.data()};
        // The call returns the number of the print job, and zero means that none was started.
        return StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info)) != 0;
    };
    f.startPage = [](SpoolerFunctions::Handle printer) { return StartPagePrinter(printer) != FALSE; };
    f.write = [](SpoolerFunctions::Handle printer, const std::uint8_t *data, std::uint32_t size,
                 std::uint32_t *written) {
        DWORD count = 0;
        const BOOL ok = WritePrinter(printer, const_cast<std::uint8_t *>(data), size, &count);
        *written = count;
        return ok != FALSE;
    };
    f.endPage = [](SpoolerFunctions::Handle printer) { return EndPagePrinter(printer) != FALSE; };
    f.endDoc = [](SpoolerFunctions::Handle printer) { return EndDocPrinter(printer) != FALSE; };
    f.closePrinter = [](SpoolerFunctions::Handle printer) { return ClosePrinter(printer) != FALSE; };
    f.getDefaultPrinter = [](char16_t *buffer, std::uint32_t *size) {
        const DefaultPrinterQuery query = defaultPrinterQuery();
        if (!query)
            return false;
        // The count is copied back even when the query fails, because a buffer that is too small
        // is answered with the size needed.
        DWORD count = *size;
        const BOOL ok = query(reinterpret_cast<LPWSTR>(buffer), &count);
        *size = count;
        return ok != FALSE;
    };
    return f;
}

} // namespace tamrik
