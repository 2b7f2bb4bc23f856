#pragma once
// Registers the Cairo faces that the build copies beside the program, as the app does at start.
#include <QDir>
#include <QFontDatabase>

namespace tamrik::test {

inline bool registerCairoFonts()
{
    static const bool registered = [] {
        const QDir dir(QStringLiteral(TAMRIK_DATA_DIR "/assets/fonts"));
        bool all = true;
        for (const QString &file : dir.entryList({QStringLiteral("Cairo*.ttf")}))
            all = QFontDatabase::addApplicationFont(dir.filePath(file)) >= 0 && all;
        return all && QFontDatabase::styles(QStringLiteral("Cairo")).size() >= 5;
    }();
    return registered;
}

} // namespace tamrik::test
