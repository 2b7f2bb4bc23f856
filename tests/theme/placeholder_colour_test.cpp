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

// Under the program's theme every light field's placeholder reads at 4.5:1, whatever colour a screen gives the
// field's text: a style sheet that colours the text otherwise draws the placeholder at half strength.
TEST(PlaceholderColourTest, LightFieldsPlaceholdersReadInTheTheme)
{
    const test::ThemeScope theme;
    struct Case {
        const char *name;
        const char *sheet;
    };
    const QList<Case> cases{
        {"themed field", ""},
        {"white field with dark text",
         "QLineEdit { background: white; color: #1F2430; border: 1px solid #D1D5DB; border-radius: 10px;"
         " padding: 8px 10px; font-size: 15px; }"},
        {"page-grey field with dark text", "QLineEdit { background: #F5F6FA; color: #111827; border: none; }"}};
    for (const Case &c : cases)
        for (const QString &hint : {QStringLiteral("السعر (ر.س)"), QStringLiteral("8.05")}) {
            QWidget page;
            page.setAutoFillBackground(true);
            auto *field = new QLineEdit(&page);
            field->setStyleSheet(QString::fromLatin1(c.sheet));
            field->setPlaceholderText(hint);
            field->setGeometry(10, 10, 240, 44);
            field->setFocusPolicy(Qt::NoFocus); // no caret beside the placeholder
            page.resize(260, 64);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            const test::DrawnColours drawn = test::drawnTextColours(field, 4);
            EXPECT_GE(drawn.contrast, 4.5)
                << c.name << " '" << hint.toStdString() << "': " << drawn.ink.name().toStdString() << " on "
                << drawn.background.name().toStdString();
        }
}

} // namespace
} // namespace tamrik
