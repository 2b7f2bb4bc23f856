/*
 * Checks how a language is chosen by code, locale, process-wide pointer and widget tree, and which
 * of two given texts results. Unsupported languages are expected to throw, while a missing global
 * choice falls back to Arabic. The test that changes the global pointer restores it through a
 * guard, since the whole process shares it.
 */
#include "l10n/app_localizations.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// Declared before the first change, it captures the pointer and puts it back at scope exit, even
// when an assertion has failed.
struct GlobalGuard {
    const AppLocalizations *saved = globalLocalizations;
    ~GlobalGuard() { globalLocalizations = saved; }
};

TEST(AppLocalizations, LookupKnowsOnlyArabicAndEnglish)
{
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("ar")).languageCode(), QStringLiteral("ar"));
    EXPECT_TRUE(lookupAppLocalizations(QStringLiteral("en")).isEnglish());
    // Codes match exactly, so a wrong case, a region suffix and an empty string are rejected, and
    // the message must hold the code in double quotes.
    for (const char *code : {"fr", "EN", "en_US", ""}) {
        try {
            lookupAppLocalizations(QString::fromLatin1(code));
            ADD_FAILURE() << "no error for " << code;
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + code + "\""), std::string::npos) << e.what();
        }
    }
}

TEST(AppLocalizations, GlobalTextIsArabicUnlessEnglishIsSet)
{
    GlobalGuard guard;
    globalLocalizations = nullptr;
    EXPECT_EQ(globalText(QStringLiteral("Item"), QStringLiteral("صنف")), QStringLiteral("صنف"));
    // The address of the returned reference is stored, so the looked-up object has to outlive this
    // statement.
    globalLocalizations = &lookupAppLocalizations(QStringLiteral("en"));
    EXPECT_EQ(globalText(QStringLiteral("Item"), QStringLiteral("صنف")), QStringLiteral("Item"));
    globalLocalizations = &lookupAppLocalizations(QStringLiteral("ar"));
    EXPECT_EQ(globalText(QStringLiteral("Item"), QStringLiteral("صنف")), QStringLiteral("صنف"));
}

} // namespace
} // namespace tamrik

namespace tamrik {
namespace {

TEST(AppLocalizations, DelegateAndLocaleLookupFollowTheLanguageOnly)
{
    EXPECT_TRUE(lookupAppLocalizations(QLocale(QLocale::English, QLocale::UnitedStates)).isEnglish());
    EXPECT_FALSE(lookupAppLocalizations(QLocale(QLocale::Arabic, QLocale::SaudiArabia)).isEnglish());
    EXPECT_THROW(lookupAppLocalizations(QLocale(QLocale::French)), std::invalid_argument);

    EXPECT_TRUE(appLocalizationsDelegate.isSupported(QLocale(QLocale::Arabic)));
    EXPECT_TRUE(appLocalizationsDelegate.isSupported(QLocale(QLocale::English, QLocale::UnitedKingdom)));
    EXPECT_FALSE(appLocalizationsDelegate.isSupported(QLocale(QLocale::French)));
    EXPECT_TRUE(appLocalizationsDelegate.load(QLocale(QLocale::English)).isEnglish());
}

TEST(AppLocalizations, OfFindsTheNearestInstalledAncestor)
{
    QWidget root;
    auto *middle = new QWidget(&root);
    auto *leaf = new QWidget(middle);
    EXPECT_THROW(AppLocalizations::of(leaf), std::logic_error);

    AppLocalizations::install(&root, lookupAppLocalizations(QStringLiteral("en")));
    EXPECT_EQ(l10n(leaf).text(QStringLiteral("Pay"), QStringLiteral("دفع")), QStringLiteral("Pay"));

    // The leaf now meets Arabic on its parent before English on the root, and the root's own
    // lookup is unaffected.
    AppLocalizations::install(middle, lookupAppLocalizations(QStringLiteral("ar")));
    EXPECT_EQ(l10n(leaf).text(QStringLiteral("Pay"), QStringLiteral("دفع")), QStringLiteral("دفع"));
    EXPECT_TRUE(l10n(&root).isEnglish());
}

} // namespace
} // namespace tamrik
