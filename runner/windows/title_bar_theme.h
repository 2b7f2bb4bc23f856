#pragma once
// The dark or light title bar that follows the user's app theme, through a table of the two system
// functions it calls so that tests can record what was set.
#include <windows.h>

#include <functional>

namespace tamrik {

struct TitleBarThemeFunctions {
    std::function<LSTATUS(HKEY key, LPCWSTR subKey, LPCWSTR value, DWORD flags, LPDWORD type, PVOID data, LPDWORD size)>
        regGetValue;
    std::function<HRESULT(HWND window, DWORD attribute, LPCVOID value, DWORD size)> dwmSetWindowAttribute;
};

inline constexpr DWORD immersiveDarkModeAttribute = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE

// RegGetValueW and DwmSetWindowAttribute.
TitleBarThemeFunctions systemTitleBarTheme();

// Reads "AppsUseLightTheme" of the current user; sets the attribute as a 32-bit BOOL, or nothing when the
// value cannot be read.
void applyTitleBarTheme(HWND window, const TitleBarThemeFunctions &functions);

} // namespace tamrik
