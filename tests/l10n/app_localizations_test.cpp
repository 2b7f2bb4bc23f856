#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

struct GlobalGuard {
    const AppLocalizations *saved = globalLocalizations;
    ~GlobalGuard() { globalLocalizations = saved; }
};

TEST(AppLocalizations, LookupKnowsOnlyArabicAndEnglish)
{
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("ar")).languageCode(), QStringLiteral("ar"));
    EXPECT_TRUE(lookupAppLocalizations(QStringLiteral("en")).isEnglish());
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
    globalLocalizations = &lookupAppLocalizations(QStringLiteral("en"));
    EXPECT_EQ(globalText(QStringLiteral("Item"), QStringLiteral("صنف")), QStringLiteral("Item"));
    globalLocalizations = &lookupAppLocalizations(QStringLiteral("ar"));
    EXPECT_EQ(globalText(QStringLiteral("Item"), QStringLiteral("صنف")), QStringLiteral("صنف"));
}

} // namespace
} // namespace tamrik
