/*
 * Resolves a widget's language from the localizations above it, falling back to the global setting
 * when that lookup throws; the text pickers build on this one answer, so a widget's strings agree.
 */
#include "components/ui_text.h"

#include "l10n/app_localizations.h"

#include <stdexcept>

namespace tamrik {

bool uiIsEnglish(const QWidget *widget)
{
    try {
        return AppLocalizations::of(widget).isEnglish();
    } catch (const std::logic_error &) {
        return globalIsEnglish(); // not (yet) under the UI root
    }
}

QString uiText(const QWidget *widget, const QString &english, const QString &arabic)
{
    return uiIsEnglish(widget) ? english : arabic;
}

const AppLocalizations &uiTexts(const QWidget *widget)
{
    return lookupAppLocalizations(uiIsEnglish(widget) ? QStringLiteral("en") : QStringLiteral("ar"));
}

} // namespace tamrik
