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
    if (!CopyFileW(document.c_str(), (folder + L"\\" + name).c_str(), FALSE))
        return 1;
    std::wstring printer = argv[2];
    for (int i = 3; i < argc; ++i)
        printer += std::wstring(L" ") + argv[i];
    FILE *file = _wfopen((folder + L"\\" + name + L".printer").c_str(), L"w, ccs=UTF-8");
    if (!file)
        return 1;
    std::fputws(printer.c_str(), file);
    std::fclose(file);
    return 0;
}
