/*
 * Renders real widgets under the application theme and checks the pixels and fonts that result,
 * rather than the style sheets that ask for them. Most cases build a small page, mark or style its
 * children, show it and wait until it is exposed, then measure a grabbed picture for exact
 * colours, contrast or the position of the ink. The order matters: layout, polish and focus have
 * to settle before the picture is taken, and styling applied later tests a different path. A theme
 * scope stays alive for the length of each test, from the fixture or as a local. Loops over cases
 * add the case's name to their messages, since one test covers several looks and directions.
 */
#include "theme/app_theme.h"

#include "components/app_icons.h"
#include "core/fonts.h"
#include "support/application_direction.h"
#include "support/contrast.h"
#include "support/glyph_ink.h"
#include "support/review_shot.h"
#include "support/scroll_bar_look.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tamrik {
namespace {

QImage grab(QWidget *w)
{
    // The image has the widget's logical size and a pixel ratio of 1, so a widget coordinate can
    // be used directly as a pixel coordinate.
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    w->render(&img);
    return img;
}

// The tolerance applies to each channel separately: with 10, a wanted red of 200 accepts 190 to
// 210, and green and blue must fit as well. One matching pixel is enough. Callers looking for
// antialiased text use the wide default, while those proving a colour absent pass a small value so
// that blends do not count.
bool hasColourNear(const QImage &img, const QColor &want, int tolerance = 24)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Pixels with an alpha of 200 or less are passed over, as the colour stored in a
            // mostly transparent pixel is not what a user would see.
            if (c.alpha() > 200 && std::abs(c.red() - want.red()) <= tolerance &&
                std::abs(c.green() - want.green()) <= tolerance && std::abs(c.blue() - want.blue()) <= tolerance)
                return true;
        }
    return false;
}

class AppThemeTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so the scope is entered before the body runs and
    // left after the body's widgets are gone.
    const test::ThemeScope theme;
};

TEST_F(AppThemeTest, EveryFaceOfCairoIsRegisteredAndUsed)
{
    ASSERT_TRUE(registerAppFonts());
    const QStringList styles = QFontDatabase::styles(QString(kAppFontFamily));
    for (const char *s : {"Regular", "Medium", "SemiBold", "Bold", "ExtraBold"})
        EXPECT_TRUE(styles.contains(QString::fromLatin1(s))) << s << " missing from " << styles.join(',').toStdString();

    QLabel label(QStringLiteral("مرحبا"));
    QPushButton button(QStringLiteral("دفع"));
    AppTheme::markFilled(&button);
    // Neither widget is ever shown, so polishing has to be forced; until then font() would still
    // give the font from before the style was applied.
    label.ensurePolished();
    button.ensurePolished();
    // QFontInfo reports the font that was really matched. QFont::family() would only repeat the
    // requested name and hide a fallback.
    EXPECT_EQ(QFontInfo(label.font()).family(), QStringLiteral("Cairo"));
    EXPECT_EQ(QFontInfo(button.font()).family(), QStringLiteral("Cairo"));
    EXPECT_TRUE(button.font().bold());
    // pixelSize() is -1 for a font sized in points, so this also requires the size to have been
    // set in pixels.
    EXPECT_EQ(button.font().pixelSize(), AppTheme::kFilledButtonFontPx);
}

TEST_F(AppThemeTest, CardsButtonsAndFieldsDrawInTheThemeColours)
{
    QWidget page;
    page.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&page);
    auto *card = new QFrame;
    AppTheme::markCard(card);
    // The fixed size makes the sample points below meaningful: (60, 30) is the middle of the card
    // and (60, 0) the middle of its top edge, clear of the rounded corners.
    card->setFixedSize(120, 60);
    auto *filled = new QPushButton(QStringLiteral("Pay"));
    AppTheme::markFilled(filled);
    auto *outlined = new QPushButton(QStringLiteral("Cancel"));
    AppTheme::markOutlined(outlined);
    auto *field = new QLineEdit;
    for (QWidget *w : {static_cast<QWidget *>(card), static_cast<QWidget *>(filled), static_cast<QWidget *>(outlined),
                       static_cast<QWidget *>(field)})
        layout->addWidget(w);
    page.resize(220, 260);
    page.show();

    const QImage pageImg = grab(&page);
    // The card is a direct child of the page, so its geometry is in page coordinates. The corner
    // is sampled in the page's picture because a picture of the card alone would not have the page
    // behind it.
    const QPoint corner = card->geometry().topLeft();
    EXPECT_EQ(pageImg.pixelColor(corner + QPoint(1, 1)), AppTheme::kBackground); // rounded corner shows the page
    const QImage cardImg = grab(card);
    EXPECT_EQ(cardImg.pixelColor(60, 30), AppTheme::kSurface);
    EXPECT_EQ(cardImg.pixelColor(60, 0), AppTheme::kLine); // 1 px border in the line colour
    // Four pixels in at half height is past the edge, away from the rounded corners and left of
    // the centred text, so only the fill is there.
    EXPECT_EQ(grab(filled).pixelColor(4, filled->height() / 2), AppTheme::kPrimary);
    EXPECT_TRUE(hasColourNear(grab(outlined), AppTheme::kOutlinedText));
    EXPECT_FALSE(hasColourNear(grab(outlined), AppTheme::kPrimary, 4));

    const QImage idle = grab(field);
    // The field has neither text nor placeholder, so its centre pixel is plain background.
    EXPECT_EQ(idle.pixelColor(field->width() / 2, field->height() / 2), AppTheme::kBackground);
    EXPECT_FALSE(hasColourNear(idle, AppTheme::kPrimary, 10));
    // hasFocus() is true only in the active window, so the window is activated first and the
    // events are processed before the outline is looked for. The idle picture has to be taken
    // before this.
    page.activateWindow();
    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    EXPECT_TRUE(hasColourNear(grab(field), AppTheme::kPrimary, 10)); // orange outline when focused
}

// A plain button is a text button: nothing filled behind its text, on a card or on the page, also when the
// screen gives it its own padding or the error red, or marks it after it was shown.
TEST_F(AppThemeTest, TextButtonsStandOnTheirSurfaceAndReadAtThreeToOne)
{
    QWidget page;
    page.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&page);
    auto *card = new QFrame;
    AppTheme::markCard(card);
    auto *cardColumn = new QVBoxLayout(card);
    layout->addWidget(card);
    struct Case {
        const char *name;
        // The layout the button is added to decides what lies behind it, so this and the surface
        // below must be changed together.
        QVBoxLayout *on;
        QColor surface;
        std::function<void(QPushButton *)> look;
        QColor text;
    };
    // The sheet sets padding alone; background and text colour are still expected to come from the
    // theme.
    const auto padded = [](QPushButton *b) { b->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 10px; }")); };
    const std::vector<Case> cases{
        {"plain on the page", layout, AppTheme::kBackground, [](QPushButton *) {}, AppTheme::kTextButtonText},
        {"plain on a card", cardColumn, AppTheme::kSurface, [](QPushButton *) {}, AppTheme::kTextButtonText},
        {"own padding", cardColumn, AppTheme::kSurface, padded, AppTheme::kTextButtonText},
        {"danger", cardColumn, AppTheme::kSurface, AppTheme::markDanger, AppTheme::kError},
        {"danger on the page", layout, AppTheme::kBackground, AppTheme::markDanger, AppTheme::kError},
        {"outlined", cardColumn, AppTheme::kSurface, AppTheme::markOutlined, AppTheme::kOutlinedText},
    };
    // Filled in the order of the cases, because the measuring loop pairs the two lists by index.
    std::vector<QPushButton *> buttons;
    for (const Case &c : cases) {
        auto *b = new QPushButton(QStringLiteral("عرض View"));
        c.look(b);
        c.on->addWidget(b);
        buttons.push_back(b);
    }
    // Shown unmarked on purpose. Marking it before the page is exposed would only repeat the
    // danger row above.
    auto *late = new QPushButton(QStringLiteral("تفريغ"));
    cardColumn->addWidget(late);
    page.resize(260, 420);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    AppTheme::markDanger(late); // after its first polish

    for (size_t i = 0; i < cases.size(); ++i) {
        // The background must match exactly, while the ink is compared by contrast because
        // antialiasing blends thin strokes. A ratio close to 1 means the drawn and the expected
        // colour are almost equally light.
        const test::DrawnColours drawn = test::drawnColours(buttons[i]);
        EXPECT_EQ(drawn.background, cases[i].surface) << cases[i].name;
        EXPECT_GE(test::contrastRatio(drawn.ink, drawn.background), 3.0) << cases[i].name;
        EXPECT_LT(test::contrastRatio(drawn.ink, cases[i].text), 1.1) << cases[i].name << " is drawn in its colour";
    }
    const test::DrawnColours lateDrawn = test::drawnColours(late);
    EXPECT_EQ(lateDrawn.background, AppTheme::kSurface);
    EXPECT_LT(test::contrastRatio(lateDrawn.ink, AppTheme::kError), 1.1);
}

// Scroll bars and popup menus everywhere: a flat handle on a track that shows the page, and a white menu whose
// highlighted row keeps its dark text.
TEST_F(AppThemeTest, ScrollBarsAndMenusDrawInTheThemeColours)
{
    QWidget page;
    page.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&page);
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    // Larger than the 300 by 300 page both ways, and the area does not resize its widget, so both
    // scroll bars have to appear.
    content->setFixedSize(600, 900);
    area->setWidget(content);
    layout->addWidget(area);
    page.resize(300, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        ASSERT_TRUE(bar->isVisible());
        const test::ScrollBarLook look = test::scrollBarLook(bar);
        // Comparing names makes a failure print readable hex values; name() leaves alpha out, so
        // only red, green and blue are compared.
        EXPECT_EQ(look.handle.name().toStdString(), AppTheme::kScrollHandle.name().toStdString()) << bar->orientation();
        EXPECT_EQ(look.track.name().toStdString(), AppTheme::kBackground.name().toStdString()) << bar->orientation();
        EXPECT_EQ(look.thickness, AppTheme::kScrollBarThickness) << bar->orientation();
    }

    QMenu menu;
    menu.addAction(QStringLiteral("نسخ Copy"));
    menu.addAction(QStringLiteral("لصق Paste"));
    // popup() returns at once, whereas exec() would block the test until the menu closed.
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const test::MenuLook look = test::menuLook(&menu);
    EXPECT_EQ(look.surface.name().toStdString(), AppTheme::kSurface.name().toStdString());
    EXPECT_EQ(look.border.name().toStdString(), AppTheme::kLine.name().toStdString());
    EXPECT_EQ(look.highlight.name().toStdString(), AppTheme::kHighlightSoft.name().toStdString());
    EXPECT_GE(look.highlightContrast, 4.5);
}

// The columns inside a picture whose ink runs down most of its inner height: the sides of a box drawn in it.
QList<int> tallLines(const QImage &picture, const QColor &fill, int inset)
{
    QList<int> lines;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    // The picture has to be taller than twice the inset; otherwise there is no inner height for a
    // column's ink to be measured against.
    const int inner = image.height() - 2 * inset;
    for (int x = inset; x < image.width() - inset; ++x) {
        int ink = 0;
        for (int y = inset; y < image.height() - inset; ++y)
            ink += test::contrastRatio(image.pixelColor(x, y), fill) > 1.15 ? 1 : 0;
        // At least 70 percent, in whole numbers: a picture 40 high with inset 4 has 32 inner rows,
        // so 23 inked rows list the column (230 >= 224) and 22 do not (220). Short marks such as
        // an arrow stay below that.
        if (ink * 10 >= inner * 7)
            lines.append(x);
    }
    return lines;
}

// A drop-down shows a bare arrow at its end, no square box around it: the plain one and one whose screen gives
// it a border of its own, in both directions.
TEST_F(AppThemeTest, DropDownsDrawABareArrowAtTheirEnd)
{
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        const bool rtl = direction == Qt::RightToLeft;
        QWidget page;
        page.setLayoutDirection(direction);
        page.setAutoFillBackground(true);
        // A page's sheet reaches its child widgets too, which gives the ink measurement one known
        // fill, white.
        page.setStyleSheet(QStringLiteral("QWidget { background: white; }"));
        auto *layout = new QVBoxLayout(&page);
        QList<QComboBox *> boxes;
        for (const char *sheet : {"", "QComboBox { background: white; border: 1px solid #D1D5DB; border-radius: 10px;"
                                      " padding: 6px 10px; min-height: 28px; }"}) {
            auto *box = new QComboBox;
            box->setStyleSheet(QString::fromLatin1(sheet));
            box->addItems({QStringLiteral("الفرع الرئيسي"), QStringLiteral("Main branch")});
            box->setFixedWidth(260);
            layout->addWidget(box);
            boxes.append(box);
        }
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        test::keepForReview(&page, rtl ? QStringLiteral("drop-downs-ar") : QStringLiteral("drop-downs-en"));
        for (QComboBox *box : boxes) {
            const std::string name = (rtl ? "rtl " : "ltr ") + box->styleSheet().left(20).toStdString();
            const QImage picture = grab(box);
            // The inset of 4 leaves out the drop-down's own outer border, so a line found here
            // stands inside it.
            EXPECT_EQ(tallLines(picture, Qt::white, 4), QList<int>()) << name << ": a box in the drop-down";
            constexpr int kEnd = 32; // the arrow stands within the last 32 px
            // For a box 260 wide this covers x 4 to 35 from right to left and x 224 to 255 from
            // left to right, again 4 px clear of the border.
            const QRect end =
                rtl ? QRect(4, 4, kEnd, box->height() - 8) : QRect(box->width() - kEnd - 4, 4, kEnd, box->height() - 8);
            EXPECT_GT(test::drawnColoursIn(picture.copy(end)).contrast, 3.0) << name << ": no arrow";
        }
    }
}

// Wider than their content, buttons with an icon still read as one label: icon and text side by side in the
// middle, the icon at the reading start. Measured on the ink drawn on a shown page, in both directions, with
// the application's direction as Qt's Arabic translation sets it.
TEST_F(AppThemeTest, IconAndTextOfAWideButtonStayTogetherCentred)
{
    struct Case {
        const char *name;
        Qt::LayoutDirection direction;
        QString text;
        std::function<void(QPushButton *)> look;
        // Set only where the application runs in another direction than the page, as in the last
        // case.
        std::optional<Qt::LayoutDirection> program = std::nullopt; // none: the button's direction
    };
    const std::vector<Case> cases{
        {"outlined, Arabic", Qt::RightToLeft, QStringLiteral("فتح على الشاشة الثانية"), AppTheme::markOutlined},
        {"outlined, English", Qt::LeftToRight, QStringLiteral("Open on the second screen"), AppTheme::markOutlined},
        {"text button, Arabic", Qt::RightToLeft, QStringLiteral("معاينة داخل التطبيق"), [](QPushButton *) {}},
        {"text button, English", Qt::LeftToRight, QStringLiteral("Preview in the app"), [](QPushButton *) {}},
        {"segment with its own sheet, Arabic", Qt::RightToLeft, QStringLiteral("ورق A4"),
         [](QPushButton *b) {
             b->setCheckable(true);
             b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: #111827; border: 1px solid "
                                             "#D1D5DB; border-radius: 10px; padding: 8px; }"));
         }},
        {"Arabic-only page in the English program", Qt::RightToLeft, QStringLiteral("فتح على الشاشة الثانية"),
         AppTheme::markOutlined, Qt::LeftToRight},
    };
    constexpr int kIcon = 16; // the style's icon size
    for (const Case &c : cases) {
        // Set before any widget of this pass exists, and declared before the page so that it
        // outlives it. The last case gives left to right here while its page stays right to left.
        const test::ApplicationDirectionScope direction(c.program.value_or(c.direction));
        QWidget page;
        page.setLayoutDirection(c.direction);
        // A text button has no fill of its own, so the page behind it must have the very colour
        // that the ink measurement takes as blank.
        QPalette white = page.palette();
        white.setColor(QPalette::Window, AppTheme::kSurface);
        page.setPalette(white);
        page.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&page);
        auto *button = new QPushButton(c.text);
        // No setIconSize() follows, so the button draws the icon at the style's size, which is
        // what kIcon is compared with.
        button->setIcon(appIcon(AppIcon::Monitor, AppTheme::kOutlinedText, 20));
        c.look(button);
        layout->addWidget(button);
        page.resize(640, 80);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page)) << c.name;

        // Inside the border and its rounded corners only the icon and the text are ink.
        const QImage picture = test::grabInPlace(button);
        // Ink positions below are relative to this rectangle, not to the button. Both sides lose
        // the same 14 px, so what is centred in one is centred in the other.
        const QRect inside = QRect(QPoint(), button->size()).adjusted(14, 4, -14, -4);
        const test::InkMap ink = test::inkOf(picture.copy(inside), AppTheme::kSurface);
        const QRect drawn = test::inkBounds(ink, 0.3f);
        ASSERT_FALSE(drawn.isEmpty()) << c.name << ": nothing drawn";
        // Compares the blank margins on both sides. With ink from 200 to 369 in a width of 572
        // they are 200 and 202, a difference of 2; the allowed 6 means at most 3 px off centre.
        EXPECT_LE(std::abs(drawn.left() - (ink.width - 1 - drawn.right())), 6) << c.name << ": not centred";
        const int textWidth = button->fontMetrics().horizontalAdvance(c.text);
        // Icon, a gap of 4, the text and 8 px of slack: a text 150 wide allows 178. An icon left
        // at the button's edge would stretch the bounds far beyond that.
        EXPECT_LE(drawn.width(), kIcon + 4 + textWidth + 8) << c.name << ": icon and text stand apart";

        // The same text drawn alone in the button's font serves as a template; finding it in the
        // button's ink tells where the text ends and the icon begins.
        const test::InkMap textAlone = test::textInk(c.text, button->font());
        const test::InkMatch text = test::findInk(ink, textAlone);
        EXPECT_LT(text.score, test::kSameInk) << c.name << ": the text is not drawn whole";
        // Without a match the found position means nothing, so the side check is skipped; the
        // expectation above has already recorded the failure.
        if (text.score >= test::kSameInk)
            continue;
        const int textLeft = text.at.x();
        // Inclusive, like QRect::right(), so it can be subtracted from drawn.right(). If the ink
        // ends at 360 and the text at 340, the 20 px beyond the text pass the required 14.
        const int textRight = textLeft + textAlone.width - 1;
        if (c.direction == Qt::RightToLeft)
            EXPECT_GE(drawn.right() - textRight, kIcon - 2) << c.name << ": the icon is not at the right";
        else
            EXPECT_GE(textLeft - drawn.left(), kIcon - 2) << c.name << ": the icon is not at the left";
    }
}

} // namespace
namespace {

// A label at its default alignment stands at the start of the layout's direction, whatever its text, and moves
// when the direction changes; an explicitly centred one stays centred.
TEST(LabelAlignmentTest, DefaultLabelsStandAtTheStartOfTheLayoutDirection)
{
    // This test has no fixture, so it holds the theme itself; being declared first, it outlives
    // the page.
    test::ThemeScope theme;
    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    page.resize(400, 120);
    auto *column = new QVBoxLayout(&page);
    auto *latin = new QLabel(QStringLiteral("North branch"));
    auto *arabic = new QLabel(QStringLiteral("الفرع الرئيسي"));
    auto *centred = new QLabel(QStringLiteral("Total"));
    centred->setAlignment(Qt::AlignCenter);
    // The column stretches each label to its own width, which leaves room beside the text; in a
    // label as narrow as its text, alignment could not be seen.
    for (QLabel *label : {latin, arabic, centred})
        column->addWidget(label);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Measures afresh on each call, so the same lambda serves before and after the direction
    // changes.
    const auto drawn = [](const QLabel *label) { return test::drawnTextRect(label); };
    for (const QLabel *label : {latin, arabic}) {
        EXPECT_EQ(drawn(label).right(), label->contentsRect().right()) << label->text().toStdString();
    }
    // One pixel of leeway, because the integer centre of a rectangle rounds differently for odd
    // and even widths.
    EXPECT_NEAR(drawn(centred).center().x(), centred->contentsRect().center().x(), 1);

    // The labels set no direction of their own, so they inherit this one while already shown; the
    // default ones must move to the left edge without being touched.
    page.setLayoutDirection(Qt::LeftToRight);
    for (const QLabel *label : {latin, arabic}) {
        EXPECT_EQ(drawn(label).left(), label->contentsRect().left()) << label->text().toStdString();
    }
    EXPECT_NEAR(drawn(centred).center().x(), centred->contentsRect().center().x(), 1);
}

} // namespace
} // namespace tamrik
