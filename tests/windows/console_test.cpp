// The output streams once the standard files have been reopened: a stream that failed before writes again,
// through the reopened file, in order with the C runtime's own writes.
#include "console.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <io.h>
#include <iostream>
#include <string>

namespace tamrik {
namespace {

TEST(Console, FailedStreamsWriteThroughTheReopenedFileAgain)
{
    char folder[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, folder), 0u);
    const std::string path = std::string(folder) + "tamrik-console-test.txt";
    std::fflush(stderr);
    const int saved = _dup(2);
    ASSERT_GE(saved, 0);
    // As before a console exists: the streams have failed writing.
    std::cerr.setstate(std::ios::badbit);
    std::wclog.setstate(std::ios::badbit);
    ASSERT_NE(std::freopen(path.c_str(), "w", stderr), nullptr);
    resynchronizeOutputStreams();
    std::cerr << "from the stream" << std::endl;
    std::fputs("from stdio\n", stderr);
    std::wclog << L"wide" << std::endl;
    const bool good = std::cerr.good() && std::wclog.good();
    std::fflush(stderr);
    _dup2(saved, 2);
    _close(saved);
    std::cerr.clear();
    std::wclog.clear();

    std::ifstream file(path);
    std::string written, line;
    while (std::getline(file, line))
        written += line.substr(0, line.find('\r')) + "|";
    file.close();
    std::remove(path.c_str());
    EXPECT_TRUE(good);
    EXPECT_EQ(written, "from the stream|from stdio|wide|");
}

} // namespace
} // namespace tamrik
