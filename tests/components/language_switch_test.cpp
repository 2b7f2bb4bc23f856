/*
 * Drives the language button through its menu actions and follows each switch to the locale
 * controller's change signal and the key stored in the preferences. The button, the controller and
 * the preferences are chained, so one trigger can be checked at all three. The current language is
 * triggered first, while the signal count is still zero.
 */
#include "components/language_switch.h"
#include "core/preferences.h"
#include "state/locale_controller.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamrik;
using tamrik::test::kSlowMachineMs;

TEST(LanguageToggleButton, MenuNamesBothLanguagesChecksTheCurrentOneAndSwitches)
{
    // Declared first, so the directory outlives the preferences that point into it.
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("preferences.json")));
    LocaleController locale(prefs, QStringLiteral("ar"));
    LanguageToggleButton button(locale);
    QSignalSpy changes(&locale, &ChangeNotifier::changed);

    struct Shown {
        QString tooltip, arabic, english;
        bool arabicChecked;
    };
    // Reads the widgets afresh at each call, so a snapshot taken after the switch shows the new
    // texts.
    auto shown = [&] {
        return Shown{button.toolTip(), button.arabicAction()->text(), button.englishAction()->text(),
                     button.arabicAction()->isChecked()};
    };
    EXPECT_EQ(button.menu()->actions(), QList<QAction *>({button.arabicAction(), button.englishAction()}));
    Shown ar = shown();
    EXPECT_EQ(ar.tooltip, QStringLiteral("اللغة"));
    EXPECT_EQ(ar.arabic, QStringLiteral("العربية"));
    EXPECT_EQ(ar.english, QStringLiteral("English"));
    EXPECT_TRUE(ar.arabicChecked);

    button.arabicAction()->trigger(); // the current language again: nothing
    // Turns the event loop, so that a signal sent late would be counted too.
    QTest::qWait(10);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(prefs.contains(QStringLiteral("app_locale")));
    EXPECT_TRUE(button.arabicAction()->isChecked());

    // Reached by object name, which holds the name lang_en to the English action.
    button.findChild<QAction *>(QStringLiteral("lang_en"))->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return (changes.count()) == (1); }, kSlowMachineMs)) << "changes.count() == 1";
    EXPECT_FALSE(locale.isArabic());
    EXPECT_EQ(prefs.getString(QStringLiteral("app_locale")), QStringLiteral("en"));
    Shown en = shown();
    EXPECT_EQ(en.tooltip, QStringLiteral("Language"));
    EXPECT_EQ(en.arabic, QStringLiteral("Arabic"));
    EXPECT_EQ(en.english, QStringLiteral("English"));
    EXPECT_FALSE(en.arabicChecked);
    EXPECT_TRUE(button.englishAction()->isChecked());
}
