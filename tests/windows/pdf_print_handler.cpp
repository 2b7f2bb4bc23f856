// The shell's "printto" handler of the test prefix: pdf_print_handler <document> <printer>... copies the
// document into the "printed" folder beside this program and writes the printer's name beside it, in
// <name>.printer, so that the tests can read what the program printed.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3)
        return 2;
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return 1;
    std::wstring folder(self, length);
    folder = folder.substr(0, folder.find_last_of(L'\\')) + L"\\printed";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring document = argv[1];
    const std::wstring name = document.substr(document.find_last_of(L'\\') + 1);
    std::wstring printer = argv[2];
    for (int i = 3; i < argc; ++i)
        printer += std::wstring(L" ") + argv[i];
    // UTF-8 without a byte-order mark, as the tests read it.
    std::string utf8(
        WideCharToMultiByte(CP_UTF8, 0, printer.c_str(), int(printer.size()), nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, printer.c_str(), int(printer.size()), utf8.data(), int(utf8.size()), nullptr,
                        nullptr);
    FILE *file = _wfopen((folder + L"\\" + name + L".printer").c_str(), L"wb");
    if (!file)
        return 1;
    const bool written = std::fwrite(utf8.data(), 1, utf8.size(), file) == utf8.size();
    if (std::fclose(file) != 0 || !written)
        return 1;
    // The document last: once it is there, so is its printer's name.
    return CopyFileW(document.c_str(), (folder + L"\\" + name).c_str(), FALSE) ? 0 : 1;
}
