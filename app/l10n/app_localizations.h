#pragma once
// Which of the two languages is current. Every text pair stands where it is used; this only tells
// which half of the pair to show. Code outside the screens reads the process-wide globalLocalizations.
#include <QString>

namespace tamrik {

class AppLocalizations
{
public:
    virtual ~AppLocalizations() = default;
    virtual QString languageCode() const = 0;
    bool isEnglish() const { return languageCode() == QStringLiteral("en"); }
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
