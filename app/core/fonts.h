#pragma once
// The Cairo faces that ship in data/assets/fonts, registered once with the font database at start.
#include <QString>

namespace tamrik {

inline constexpr QLatin1StringView kAppFontFamily{"Cairo"};

// <folder of the program>/data/assets/fonts, where the build copies the faces.
QString defaultFontsDir();

// Registers Cairo.ttf and its Medium, SemiBold, Bold and ExtraBold faces from the folder. Missing or broken
// faces are logged and skipped; true when the regular face is available. Safe to call again.
bool registerAppFonts(const QString &fontsDir = defaultFontsDir());

} // namespace tamrik
