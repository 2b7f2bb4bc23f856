#pragma once
// The current language of the program, Arabic (the default) or English, kept in the preferences store
// under "app_locale". main loads it once; the UI root follows its changes and the language switch sets it.
#include "core/change_notifier.h"

#include <QCoroTask>
#include <QLocale>

#include <memory>
#include <stdexcept>

namespace tamrik {

class Preferences;

// The new language could not be written to the preferences store; it still holds for this run.
class LocaleSaveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class LocaleController : public ChangeNotifier
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView kPreferenceKey{"app_locale"};

    // English only when the store holds exactly "en"; anything else, or a store that cannot be read, is
    // Arabic. Never fails. Defaults to Preferences::instance().
    static QCoro::Task<std::unique_ptr<LocaleController>> load();
    static QCoro::Task<std::unique_ptr<LocaleController>> load(Preferences &prefs);

    LocaleController(Preferences &prefs, const QString &languageCode);

    QLocale locale() const { return _locale; }
    // "ar" or "en".
    QString languageCode() const;
    bool isArabic() const { return languageCode() == QStringLiteral("ar"); }
    Qt::LayoutDirection layoutDirection() const { return isArabic() ? Qt::RightToLeft : Qt::LeftToRight; }

    // Same language: nothing. Otherwise switches, notifies at once, then writes the language code;
    // a failed write throws LocaleSaveError after the switch.
    QCoro::Task<void> setLocale(QLocale locale);
    QCoro::Task<void> toggle();

    // The supported locales in their order: Arabic, English.
    static QList<QLocale> supportedLocales();

private:
    Preferences &_prefs;
    QLocale _locale;
};

} // namespace tamrik
