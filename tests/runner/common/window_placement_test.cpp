/*
 * Checks two calculations for the main window: its rectangle scaled by the monitor's DPI relative
 * to 96, with fractions cut towards zero, and the dark title bar chosen from an optional theme
 * number.
 */
#include "runner/common/window_placement.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TEST(MainWindowRectTest, ScalesByTheMonitorsDpiAndTruncates)
{
    struct Case {
        unsigned dpi;
        WindowRect rect;
    };
    const std::vector<Case> cases{
        {96, {10, 10, 1280, 720}},   {120, {12, 12, 1600, 900}},  // 12.5 truncated
        {144, {15, 15, 1920, 1080}}, {168, {17, 17, 2240, 1260}}, // 17.5 truncated
        {72, {7, 7, 960, 540}},                                   // 7.5 truncated
    };
    for (const Case &c : cases)
        EXPECT_EQ(mainWindowRect(10, 10, 1280, 720, c.dpi), c.rect) << c.dpi;
    // Towards zero, not downwards, left of the primary monitor.
    EXPECT_EQ(mainWindowRect(-10, -3, 1, 1, 120), (WindowRect{-12, -3, 1, 1}));
}

TEST(DarkTitleBarTest, FollowsAppsUseLightTheme)
{
    // A missing setting gives no choice at all, which differs from false; a nonzero number means
    // light.
    EXPECT_EQ(darkTitleBarFor(std::nullopt), std::nullopt);
    EXPECT_EQ(darkTitleBarFor(0u), true);
    EXPECT_EQ(darkTitleBarFor(1u), false);
    EXPECT_EQ(darkTitleBarFor(7u), false);
}

} // namespace
} // namespace tamrik
