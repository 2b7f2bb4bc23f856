// The browser the program prints A4 invoices with, for the test prefix: installed as chrome.exe, it runs
// Debian's chromium with the same arguments, their Windows paths turned into the Unix paths wine maps
// them to, and ends with chromium's exit code. wine starts a Unix program without a process to wait on,
// so the run writes its exit code into a file, which this program waits for.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPollMilliseconds = 100;
constexpr DWORD kLongestRunMilliseconds = 120'000;
const wchar_t kChromium[] = L"/usr/bin/chromium";

using UnixNameFunction = char *(CDECL *)(const wchar_t *);

std::wstring widened(const std::string &text)
{
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), int(text.size()), wide.data(), int(wide.size()));
    return wide;
}

std::wstring unixPath(const std::wstring &windowsPath)
{
    static const auto convert = reinterpret_cast<UnixNameFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert)
        return windowsPath;
    char *name = convert(windowsPath.c_str());
    if (!name)
        return windowsPath;
    std::wstring path = widened(name);
    HeapFree(GetProcessHeap(), 0, name);
    return path;
}

std::wstring percentDecoded(const std::wstring &text)
{
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 2 < text.size()) {
            bytes += char(std::stoi(std::wstring(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            char utf8[4];
            const int n = WideCharToMultiByte(CP_UTF8, 0, &text[i], 1, utf8, 4, nullptr, nullptr);
            bytes.append(utf8, n);
        }
    }
    return widened(bytes);
}

// file:///C:/folder/page.html: the page as wine's Unix file, spaces escaped.
std::wstring unixFileUri(const std::wstring &uri)
{
    std::wstring path = percentDecoded(uri.substr(8));
    for (wchar_t &c : path)
        if (c == L'/')
            c = L'\\';
    std::wstring result = L"file://";
    for (wchar_t c : unixPath(path))
        result += c == L' ' ? std::wstring(L"%20") : std::wstring(1, c);
    return result;
}

std::wstring translated(const std::wstring &argument)
{
    for (const wchar_t *option : {L"--user-data-dir=", L"--print-to-pdf="}) {
        const std::wstring prefix = option;
        if (argument.rfind(prefix, 0) == 0)
            return prefix + unixPath(argument.substr(prefix.size()));
    }
    if (argument.rfind(L"file:///", 0) == 0)
        return unixFileUri(argument);
    return argument;
}

std::wstring quoted(const std::wstring &argument)
{
    return L"\"" + argument + L"\"";
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    wchar_t folder[MAX_PATH];
    if (!GetTempPathW(MAX_PATH, folder))
        return 1;
    const std::wstring exitFile =
        std::wstring(folder) + L"browser-stand-in-" + std::to_wstring(GetCurrentProcessId()) + L".exit";
    DeleteFileW(exitFile.c_str());
    // sh -c SCRIPT sh EXIT_FILE CHROMIUM ARGUMENTS...
    std::wstring commandLine = L"/bin/sh -c " +
                               quoted(L"e=$1; shift; \\\"$@\\\" >/dev/null 2>&1; echo $? >\\\"$e.part\\\"; "
                                      L"mv \\\"$e.part\\\" \\\"$e\\\"") +
                               L" sh " + quoted(unixPath(exitFile)) + L" " + quoted(kChromium) + L" --no-sandbox";
    for (int i = 1; i < argc; ++i)
        commandLine += L" " + quoted(translated(argv[i]));
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "browser stand-in: cannot start chromium (error %lu)\n", GetLastError());
        return 1;
    }
    if (process.hProcess)
        CloseHandle(process.hProcess);
    if (process.hThread)
        CloseHandle(process.hThread);
    for (DWORD waited = 0; waited < kLongestRunMilliseconds; waited += kPollMilliseconds) {
        if (FILE *file = _wfopen(exitFile.c_str(), L"r")) {
            int code = 1;
            if (std::fscanf(file, "%d", &code) != 1)
                code = 1;
            std::fclose(file);
            DeleteFileW(exitFile.c_str());
            return code;
        }
        Sleep(kPollMilliseconds);
    }
    return 1;
}
