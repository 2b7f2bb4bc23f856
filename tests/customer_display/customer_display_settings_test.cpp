/*
 * Checks that the display settings survive being saved and loaded, and what loading makes of
 * missing or malformed values. The tests work on the process-wide preferences: put plants raw
 * values there and load reads them back through the real loader.
 */
#include "core/preferences.h"
#include "customer_display/customer_display_settings.h"

#include "support/async.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

struct SettingsFixture : ::testing::Test {
    // Cleared before and after each test, so values left by others do not get in and none are left
    // behind.
    SettingsFixture() { clear(); }
    ~SettingsFixture() override { clear(); }
    static void clear()
    {
        Preferences &prefs = Preferences::instance();
        for (const QString &key : prefs.keys()) {
            // Only keys with this prefix go; the rest of the shared preferences are not touched.
            if (key.startsWith(QLatin1StringView("customerDisplay.")))
                prefs.remove(key);
        }
    }
    static void put(const char *key, const QJsonValue &value)
    {
        Preferences::instance().setValue(QLatin1StringView(key), value);
    }
    static CustomerDisplaySettings load() { return test::await(CustomerDisplaySettings::load()); }
};

} // namespace

TEST_F(SettingsFixture, EmptyStoreGivesDefaults)
{
    EXPECT_EQ(load(), CustomerDisplaySettings{});
}

TEST_F(SettingsFixture, SaveThenLoadGivesEveryFieldBackButEmptySlides)
{
    CustomerDisplaySettings s;
    s.enabled = true;
    // The spaces around the text must come back unchanged.
    s.welcomeMessage = QStringLiteral(" Hi ");
    s.promoText = QStringLiteral("Promo");
    s.accentColorValue = 0xFF123456;
    s.showTax = false;
    s.showQr = false;
    s.showLogo = false;
    s.logoDataUri = QStringLiteral("data:image/png;base64,AA");
    s.theme = DisplayTheme::brand;
    s.logoShape = LogoShape::rounded;
    // The second slide has only a blank title, which counts as empty, so it is dropped on the way.
    s.promos = {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("data:x")}, {QStringLiteral(" "), {}, {}}};
    s.displayIndex = 3;
    test::await(s.save());

    CustomerDisplaySettings expected = s;
    expected.promos.removeLast();
    EXPECT_EQ(load(), expected);
}

TEST_F(SettingsFixture, EnumsMatchExactNames)
{
    // The capital letter makes this an unknown name, so the theme stays light while the valid
    // shape is still taken.
    put("customerDisplay.theme", QStringLiteral("Dark"));
    put("customerDisplay.logoShape", QStringLiteral("rounded"));
    EXPECT_EQ(load().theme, DisplayTheme::light);
    EXPECT_EQ(load().logoShape, LogoShape::rounded);
    put("customerDisplay.theme", QStringLiteral("dark"));
    EXPECT_EQ(load().theme, DisplayTheme::dark);
}

TEST_F(SettingsFixture, AKeyOfTheWrongTypeGivesAllDefaults)
{
    put("customerDisplay.enabled", true);
    // Text where a flag belongs discards everything, including the valid enabled flag above.
    put("customerDisplay.showQr", QStringLiteral("yes"));
    EXPECT_EQ(load(), CustomerDisplaySettings{});
}

TEST_F(SettingsFixture, UnreadablePromosGiveNoSlides)
{
    put("customerDisplay.enabled", true);
    // Unlike a value of the wrong type, bad slide text costs only the slides; enabled is kept.
    for (const char *text : {"[]", "{}", "null", "not json"}) {
        put("customerDisplay.promos", QString::fromUtf8(text));
        const CustomerDisplaySettings s = load();
        EXPECT_TRUE(s.promos.isEmpty()) << text;
        EXPECT_TRUE(s.enabled) << text;
    }
    // The number and the empty object are skipped; fields missing from the third entry become
    // empty strings.
    put("customerDisplay.promos", QStringLiteral(R"([1, {}, {"title": "Only"}])"));
    EXPECT_EQ(load().promos, (QList<PromoSlide>{{QStringLiteral("Only"), QString(), QString()}}));
}
