/*
 * Maps a language code to one of two shared text selectors and attaches that choice to a widget
 * tree. install stores only the code on a root widget; of climbs from a widget to the nearest
 * stored code and looks the selector up again. The process-wide pointer defined here is separate
 * from that property, so setting one does not change the other.
 */
#include "l10n/app_localizations.h"

#include <QVariant>
#include <QWidget>

#include <stdexcept>

namespace tamrik {

namespace {

constexpr const char *kInstalledProperty = "tamrikLanguage";

QString languageOf(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language());
}

} // namespace

const AppLocalizations *globalLocalizations = nullptr;

const AppLocalizations &lookupAppLocalizations(const QString &languageCode)
{
    // Function-local statics live until the program exits, so callers may keep the returned
    // reference.
    static const AppLocalizationsAr arabic;
    static const AppLocalizationsEn english;
    if (languageCode == QStringLiteral("ar"))
        return arabic;
    if (languageCode == QStringLiteral("en"))
        return english;
    throw std::invalid_argument(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\"")
                                    .arg(languageCode)
                                    .toStdString());
}

const AppLocalizations &lookupAppLocalizations(const QLocale &locale)
{
    return lookupAppLocalizations(languageOf(locale));
}

const AppLocalizations &AppLocalizations::of(const QWidget *context)
{
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        // An unset property gives an invalid QVariant and the climb goes on; a stored code that
        // the lookup does not know throws instead.
        const QVariant code = w->property(kInstalledProperty);
        if (code.isValid())
            return lookupAppLocalizations(code.toString());
    }
    throw std::logic_error("AppLocalizations::of: no localizations installed above this widget");
}

void AppLocalizations::install(QWidget *root, const AppLocalizations &l10n)
{
    root->setProperty(kInstalledProperty, l10n.languageCode());
}

bool AppLocalizationsDelegate::isSupported(const QLocale &locale) const
{
    // Must accept the same codes as lookupAppLocalizations, which load calls and which throws for
    // others.
    const QString code = languageOf(locale);
    return code == QStringLiteral("ar") || code == QStringLiteral("en");
}

} // namespace tamrik
