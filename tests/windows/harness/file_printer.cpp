/*
 * Sets up a printer in three steps that build on one another: a port named by a Unix path, a
 * wineps driver with a PPD from the fixtures folder, and a printer that joins the two and becomes
 * the default. A failing step returns at once with its own text, so the caller learns where it
 * stopped.
 */
#include "file_printer.h"

#include <windows.h>
#include <winspool.h>

namespace tamrik::test {

std::wstring windowsPath(const std::string &unixPath)
{
    std::wstring path = L"Z:";
    // "/tmp/a.prn" becomes "Z:\tmp\a.prn". Characters are widened one by one, without decoding, so
    // this suits ASCII paths.
    for (char c : unixPath)
        path += c == '/' ? L'\\' : wchar_t(c);
    return path;
}

std::string installFilePrinter(const std::wstring &name, const std::string &portUnixPath)
{
    std::wstring port(portUnixPath.begin(), portUnixPath.end());
    // The port is registered first because the printer added below refers to it by this name.
    if (RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Ports", port.c_str(),
                        REG_SZ, L"", sizeof(wchar_t)) != ERROR_SUCCESS)
        return "cannot register the port";
    std::wstring ppd = windowsPath(TAMRIK_WINDOWS_FIXTURES_DIR "/file_printer.ppd");
    std::wstring driverName = L"Tamrik File Printer Driver";
    std::wstring driver = L"wineps.drv";
    DRIVER_INFO_3W driverInfo{};
    driverInfo.cVersion = 3;
    // The info structures hold non-const pointers into these local strings, which therefore have
    // to live until the call returns.
    driverInfo.pName = driverName.data();
    driverInfo.pDriverPath = driver.data();
    driverInfo.pDataFile = ppd.data();
    driverInfo.pConfigFile = driver.data();
    if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driverInfo)))
        return "AddPrinterDriverW failed: " + std::to_string(GetLastError());
    std::wstring printerName = name;
    std::wstring processor = L"winprint";
    std::wstring dataType = L"RAW";
    PRINTER_INFO_2W printerInfo{};
    printerInfo.pPrinterName = printerName.data();
    printerInfo.pPortName = port.data();
    printerInfo.pDriverName = driverName.data();
    printerInfo.pPrintProcessor = processor.data();
    printerInfo.pDatatype = dataType.data();
    HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printerInfo));
    if (!printer)
        return "AddPrinterW failed: " + std::to_string(GetLastError());
    ClosePrinter(printer);
    if (!SetDefaultPrinterW(printerName.c_str()))
        return "SetDefaultPrinterW failed: " + std::to_string(GetLastError());
    return {};
}

} // namespace tamrik::test
