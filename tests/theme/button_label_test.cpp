#include "theme/button_label.h"

#include "components/app_icons.h"
#include "theme/app_theme.h"

#include "support/contrast.h"
#include "support/glyph_ink.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// Wider than their content, the outlined buttons of the settings pages must still read as one label: icon and
// text side by side in the middle, the icon at the reading start. Measured on the drawn ink.
TEST(ButtonLabel, IconAndTextStayTogetherCentredInBothDirections)
{
    const test::ThemeScope theme;
    struct Case {
        const char *name;
        Qt::LayoutDirection direction;
        QString text;
        bool outlined;
    };
    const QList<Case> cases{
        {"outlined, Arabic", Qt::RightToLeft, QStringLiteral("فتح على الشاشة الثانية"), true},
        {"outlined, English", Qt::LeftToRight, QStringLiteral("Open on the second screen"), true},
        {"text button, Arabic", Qt::RightToLeft, QStringLiteral("معاينة داخل التطبيق"), false},
        {"text button, English", Qt::LeftToRight, QStringLiteral("Preview in the app"), false},
    };
    for (const Case &c : cases)
        for (const int width : {360, 900}) {
            QPushButton button(c.text);
            button.setLayoutDirection(c.direction);
            button.setIcon(appIcon(AppIcon::Monitor, AppTheme::kOutlinedText, 20));
            button.setIconSize(QSize(20, 20));
            if (c.outlined)
                AppTheme::markOutlined(&button);
            button.resize(width, 46);
            button.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
            const std::string where = std::string(c.name) + " at " + std::to_string(width);

            // Inside the border and its rounded corners: only the icon and the text are ink there.
            const QImage picture = button.grab().toImage();
            const QRect inside = QRect(QPoint(), button.size()).adjusted(14, 4, -14, -4);
            const test::InkMap ink = test::inkOf(picture.copy(inside));
            const QRect drawn = test::inkBounds(ink, 0.3f);
            ASSERT_FALSE(drawn.isEmpty()) << where;
            EXPECT_LE(std::abs(drawn.left() - (ink.width - 1 - drawn.right())), 4) << where << ": not centred";
            const int textWidth = button.fontMetrics().horizontalAdvance(c.text);
            EXPECT_LE(drawn.width(), 20 + 4 + textWidth + 6) << where << ": icon and text apart";

            const test::InkMatch text = test::findInk(ink, test::textInk(c.text, button.font()));
            EXPECT_LT(text.score, test::kSameInk) << where << ": the text is not drawn whole";
            const test::InkMap textAlone = test::textInk(c.text, button.font());
            // The icon stands on the reading-start side of the text.
            if (c.direction == Qt::RightToLeft)
                EXPECT_GE(drawn.right() - (text.at.x() + textAlone.width - 1), 18) << where;
            else
                EXPECT_GE(text.at.x() - drawn.left(), 18) << where;
        }
}

} // namespace
} // namespace tamrik
