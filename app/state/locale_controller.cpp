/*
 * Reads the saved language code once and builds the controller from it; after that a switch
 * changes the locale in memory, tells listeners and writes the code back, in that order. Loading
 * and saving share one key, so a written switch holds at the next start.
 */
#include "state/locale_controller.h"

#include "core/preferences.h"

#include <exception>

namespace tamrik {

namespace {

// The match is exact: "EN", "en_US" and an empty string give Arabic.
QLocale localeFor(const QString &code)
{
    return code == QStringLiteral("en") ? QLocale(QLocale::English) : QLocale(QLocale::Arabic);
}

} // namespace

QCoro::Task<std::unique_ptr<LocaleController>> LocaleController::load()
{
    co_return co_await load(Preferences::instance());
}

QCoro::Task<std::unique_ptr<LocaleController>> LocaleController::load(Preferences &prefs)
{
    QString code = QStringLiteral("ar");
    try {
        if (prefs.getString(kPreferenceKey) == QStringLiteral("en"))
            code = QStringLiteral("en");
    } catch (const std::exception &) {
        // An unreadable store means the default language, silently.
    }
    co_return std::make_unique<LocaleController>(prefs, code);
}

LocaleController::LocaleController(Preferences &prefs, const QString &languageCode)
    : _prefs(prefs), _locale(localeFor(languageCode))
{
}

QString LocaleController::languageCode() const
{
    return QLocale::languageToCode(_locale.language());
}

QCoro::Task<void> LocaleController::setLocale(QLocale locale)
{
    const QString code = QLocale::languageToCode(locale.language());
    if (code == languageCode())
        co_return;
    // Rebuilt from the language alone, so a territory in the argument is dropped: switching from
    // Arabic with en_GB holds the default English locale.
    _locale = QLocale(locale.language());
    notifyListeners();
    if (!_prefs.setString(kPreferenceKey, code))
        throw LocaleSaveError("Couldn't save the language setting");
}

QCoro::Task<void> LocaleController::toggle()
{
    co_await setLocale(isArabic() ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
}

QList<QLocale> LocaleController::supportedLocales()
{
    return {QLocale(QLocale::Arabic), QLocale(QLocale::English)};
}

} // namespace tamrik
