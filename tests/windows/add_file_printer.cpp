// add_file_printer <name> <unix path>: installs, in the current wine prefix, the default printer that writes
// each RAW job into the file, for the tests of the real program.
#include "harness/file_printer.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: add_file_printer <name> <unix path>\n");
        return 2;
    }
    const std::string name = argv[1];
    const std::string error = tamrik::test::installFilePrinter(std::wstring(name.begin(), name.end()), argv[2]);
    if (!error.empty()) {
        std::fprintf(stderr, "add_file_printer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
