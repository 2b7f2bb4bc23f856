#pragma once
// Leaks inside system libraries that we cannot fix: font configuration caches, the session bus, and the
// PDF engine's document loader. Read by the leak checker of sanitized builds; unused otherwise. Included
// by exactly one source file of each program (the tests' main, the benchmarks' own file).
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libQt6Pdf\n";
}
