/*
 * Reads the user's light or dark app setting from the registry and hands the matching choice to
 * the desktop window manager, both through the replaceable function table.
 */
#include "title_bar_theme.h"

#include "runner/common/window_placement.h"

#include <dwmapi.h>

namespace tamrik {

TitleBarThemeFunctions systemTitleBarTheme()
{
    return {RegGetValueW, DwmSetWindowAttribute};
}

void applyTitleBarTheme(HWND window, const TitleBarThemeFunctions &functions)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status =
        functions.regGetValue(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                              L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    const std::optional<bool> dark =
        darkTitleBarFor(status == ERROR_SUCCESS ? std::optional<std::uint32_t>(value) : std::nullopt);
    if (!dark)
        return;
    // The attribute is read as a four-byte BOOL; a C++ bool has one byte, so its address and size
    // would not do.
    const BOOL enabled = *dark ? TRUE : FALSE;
    functions.dwmSetWindowAttribute(window, immersiveDarkModeAttribute, &enabled, sizeof enabled);
}

} // namespace tamrik
