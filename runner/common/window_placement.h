#pragma once
// Where the main window opens and how its title bar looks, worked out without Windows.
#include <cstdint>
#include <optional>

namespace tamrik {

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect &) const = default;
};

// The logical origin and size scaled by dpi / 96; each product is truncated towards zero.
WindowRect mainWindowRect(int originX, int originY, int width, int height, unsigned dpi);

// The immersive dark-mode attribute for the user's "AppsUseLightTheme" value: none when the value could
// not be read (the title bar stays as it is), dark for 0, light otherwise.
std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme);

} // namespace tamrik
