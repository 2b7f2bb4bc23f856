#include "l10n/app_localizations.h"

#include <stdexcept>

namespace tamrik {

const AppLocalizations *globalLocalizations = nullptr;

const AppLocalizations &lookupAppLocalizations(const QString &languageCode)
{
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

} // namespace tamrik
