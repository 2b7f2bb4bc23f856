/*
 * Scales the main window's rectangle to the screen's dpi and reads the theme setting.
 */
#include "runner/common/window_placement.h"

namespace tamrik {

WindowRect mainWindowRect(int originX, int originY, int width, int height, unsigned dpi)
{
    const double scale = double(dpi) / 96.0;
    // At 120 dpi the scale is 1.25, so 101 becomes 126.25 and is cut to 126.
    auto scaled = [scale](int v) { return static_cast<int>(v * scale); };
    return {scaled(originX), scaled(originY), scaled(width), scaled(height)};
}

std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

} // namespace tamrik
