/*
 * Finds the font files beside the program and adds them to the application's font database,
 * carrying on past a face that fails.
 */
#include "core/fonts.h"

#include "engine/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QSet>

namespace tamrik {

QString defaultFontsDir()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/assets/fonts"));
}

bool registerAppFonts(const QString &fontsDir)
{
    // Keyed by full path, so a repeated call does not add a face twice; a failed face is not
    // recorded and is tried again next time.
    static QSet<QString> registered;
    static const char *const faces[] = {"Cairo.ttf", "Cairo-Medium.ttf", "Cairo-SemiBold.ttf", "Cairo-Bold.ttf",
                                        "Cairo-ExtraBold.ttf"};
    const QDir dir(fontsDir);
    for (const char *face : faces) {
        const QString path = dir.filePath(QString::fromLatin1(face));
        if (registered.contains(path))
            continue;
        if (QFontDatabase::addApplicationFont(path) < 0) {
            logLine(QStringLiteral("[Fonts] could not register %1").arg(path));
            continue;
        }
        registered.insert(path);
    }
    // Asks the database rather than counting this call's successes, so faces registered earlier
    // count too.
    return QFontDatabase::hasFamily(kAppFontFamily);
}

} // namespace tamrik
