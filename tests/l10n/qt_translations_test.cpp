/*
 * Switches Qt's own translations between languages and observes the effect through the text of the
 * standard Cancel control.
 */
#include "l10n/qt_translations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

QString cancelText()
{
    // With no matching translator installed, translate returns the source text, "Cancel".
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(QtTranslations, StandardControlsFollowTheLanguage)
{
    ASSERT_TRUE(installQtTranslations(QStringLiteral("ar")));
    const QString arabic = cancelText();
    EXPECT_NE(arabic, QStringLiteral("Cancel"));
    EXPECT_TRUE(!arabic.isEmpty() && arabic.at(0).script() == QChar::Script_Arabic) << arabic.toStdString();

    EXPECT_TRUE(installQtTranslations(QStringLiteral("en")));
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel")); // the Arabic one was removed

    installQtTranslations(QStringLiteral("ar"));
    // An unknown language reports false, yet the Arabic translation is still removed.
    EXPECT_FALSE(installQtTranslations(QStringLiteral("xx")));
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

} // namespace
} // namespace tamrik
