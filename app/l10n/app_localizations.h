#pragma once
// Which of the two languages is current. Every text pair stands where it is used; this only tells
// which half of the pair to show. Screens read the copy installed on their window (AppLocalizations::of);
// code outside the screens reads the process-wide globalLocalizations through globalText().
#include <QLocale>
#include <QString>

class QWidget;

namespace tamrik {

class AppLocalizations
{
public:
    virtual ~AppLocalizations() = default;
    virtual QString languageCode() const = 0;
    bool isEnglish() const { return languageCode() == QStringLiteral("en"); }
    // The English text for English, the Arabic one otherwise.
    QString text(const QString &english, const QString &arabic) const { return isEnglish() ? english : arabic; }

    // The localizations installed on the widget or its nearest ancestor. Their absence is a programming
    // error (std::logic_error): the UI root installs them on its root widget before any page is built.
    static const AppLocalizations &of(const QWidget *context);
    static void install(QWidget *root, const AppLocalizations &l10n);
};

class AppLocalizationsEn final : public AppLocalizations
{
public:
    QString languageCode() const override { return QStringLiteral("en"); }
};

class AppLocalizationsAr final : public AppLocalizations
{
public:
    QString languageCode() const override { return QStringLiteral("ar"); }
};

// The shared instance for "ar" or "en"; any other code throws std::invalid_argument naming it.
const AppLocalizations &lookupAppLocalizations(const QString &languageCode);
const AppLocalizations &lookupAppLocalizations(const QLocale &locale);

// The loading delegate the UI root puts in front of Qt's own translations of standard controls.
class AppLocalizationsDelegate
{
public:
    bool isSupported(const QLocale &locale) const;
    // Nothing to load: answers at once.
    const AppLocalizations &load(const QLocale &locale) const { return lookupAppLocalizations(locale); }
    bool shouldReload(const AppLocalizationsDelegate &) const { return false; }
};
inline constexpr AppLocalizationsDelegate appLocalizationsDelegate{};

// Shorthand for AppLocalizations::of in screen code.
inline const AppLocalizations &l10n(const QWidget *context)
{
    return AppLocalizations::of(context);
}

// Set by the UI root on every build; none (nullptr) until the first build.
extern const AppLocalizations *globalLocalizations;

// English only when the process-wide texts are English; Arabic otherwise, also before they are set.
inline bool globalIsEnglish()
{
    return globalLocalizations != nullptr && globalLocalizations->isEnglish();
}
inline QString globalText(const QString &english, const QString &arabic)
{
    return globalIsEnglish() ? english : arabic;
}

} // namespace tamrik
