/*
 * Nests two log captures to check that the inner one takes the line, that a newline is written as
 * a visible \n, and that the outer one resumes afterwards.
 */
#include "engine/log.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

using namespace tamrik;

TEST(Log, CaptureSeesSingleLinesAndRestoresThePreviousSink)
{
    test::LogCapture outer;
    {
        test::LogCapture inner;
        logLine(QStringLiteral("[POS] two\nlines"));
        EXPECT_EQ(inner.lines(), QStringList{QStringLiteral("[POS] two\\nlines")});
    }
    EXPECT_TRUE(outer.lines().isEmpty());
    logLine(QStringLiteral("[main] after"));
    EXPECT_EQ(outer.lines(), QStringList{QStringLiteral("[main] after")});
}
