/*
 * Keeps at most one Qt translator installed through this function, swapping it on each call.
 */
#include "l10n/qt_translations.h"

#include "engine/log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace tamrik {

bool installQtTranslations(const QString &languageCode)
{
    static std::unique_ptr<QTranslator> current;
    // The old translator goes before the new file is tried, so a failed load leaves Qt's built-in
    // texts, not the previous language.
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_") + languageCode, dir)) {
        logLine(QStringLiteral("[L10n] no Qt translation qtbase_%1 in %2").arg(languageCode, dir));
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    // Qt does not take ownership of an installed translator; the static pointer keeps it alive.
    current = std::move(translator);
    return true;
}

} // namespace tamrik
