#include "theme/placeholder_colour.h"

#include "support/contrast.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// The strongest blue the field draws (the theme's focus outline is orange): the placeholder's, full or at half
// strength.
int bluest(QLineEdit &field)
{
    const QImage image = field.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            best = std::max(best, c.blue() - c.red());
        }
    return best;
}

// A style sheet that colours the text, set before or after the field shows, and the application's own.
TEST(PlaceholderColourTest, TheColourHoldsThroughEveryStyleSheet)
{
    const test::ThemeScope theme;
    QLineEdit field;
    field.setStyleSheet(QStringLiteral("QLineEdit { background: black; color: white; font-size: 20px; }"));
    field.setPlaceholderText(QStringLiteral("Password"));
    keepPlaceholderColour(&field, QColor(0, 0, 255));
    field.resize(240, 48);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    EXPECT_GT(bluest(field), 200) << "drawn at full strength when shown";

    field.setStyleSheet(QStringLiteral("QLineEdit { background: black; color: #EEEEEE; font-size: 20px; }"));
    EXPECT_GT(bluest(field), 200) << "and after the field is styled again";
    EXPECT_EQ(field.palette().color(QPalette::Disabled, QPalette::PlaceholderText), QColor(0, 0, 255));
}

} // namespace
} // namespace tamrik
