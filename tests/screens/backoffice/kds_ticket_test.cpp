/*
 * Draws a KdsTicket at several tile widths, right to left and left to right, and checks the
 * picture it makes. The ticket() helper builds and shows one; the tests then grab its pixels and
 * look in them for the same words drawn separately in the expected font. Comparing pictures
 * catches text that is cut or covered, which a label's text() would still return whole. The scroll
 * bar test also reads widget geometry and sends a wheel event, relying on the layout that ticket()
 * has already settled.
 */
#include "screens/backoffice/kds_ticket.h"

#include "screens/cashier/pos_colors.h"

#include "support/application_direction.h"
#include "support/contrast.h"
#include "support/glyph_ink.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tamrik {
namespace {

// A ticket as the kitchen sees it, in the program's theme and font, at the width the grid gives it.
class KdsTicketTest : public ::testing::Test
{
protected:
    // Built with the fixture, so the theme is in place before a ticket is made and outlives the
    // tickets, which are locals of the test bodies.
    test::ThemeScope theme;

    // The same strings go into the ticket and into the expected ink, so a change here alters both
    // sides together. lastWord has to stay the final word of notes, or the wrapping test would
    // look for a word from the middle.
    struct Language {
        const char *name;
        Qt::LayoutDirection direction;
        QString branch;
        QString type;
        QString notes;
        QString lastWord; // of the notes
    };
    static QList<Language> languages()
    {
        return {{"Arabic", Qt::RightToLeft, QStringLiteral("الفرع الرئيسي - العليا"), QStringLiteral("محلي · طاولة 4"),
                 QStringLiteral("كبير · شوت إسبريسو إضافي · حليب الشوفان · بدون سكر"), QStringLiteral("سكر")},
                {"English", Qt::LeftToRight, QStringLiteral("Main branch - Olaya"),
                 QStringLiteral("Dine-in · Table 14"),
                 QStringLiteral("Large · extra espresso shot · oat milk · whipped cream · no sugar"),
                 QStringLiteral("sugar")}};
    }
    // 1280 and 1920 wide windows give tiles of about 305; 320 is the widest tile.
    static QList<int> widths() { return {300, 305, 320}; }

    // Shows a ticket with two items, plus moreItems items without notes. The item names and button
    // label are Arabic in both languages; the branch, type, waiting time and first item's notes
    // change. Without chip, view.chip keeps its default. The caller owns the ticket, which closes
    // when the pointer goes out of scope.
    static std::unique_ptr<KdsTicket> ticket(const Language &language, int width, bool chip = true, int moreItems = 0)
    {
        KdsTicketView view;
        view.id = QStringLiteral("1");
        view.title = QStringLiteral("#INV-001010");
        if (chip)
            view.chip = language.branch;
        view.typeText = language.type;
        view.waitText = language.direction == Qt::RightToLeft ? QStringLiteral("4د") : QStringLiteral("14m");
        view.accent = QColor(kSuccessGreen);
        view.items = {{QStringLiteral("1"), QStringLiteral("كابتشينو"), language.notes},
                      {QStringLiteral("2"), QStringLiteral("قهوة عربية"), QStringLiteral("وسط")}};
        for (int i = 0; i < moreItems; ++i)
            view.items.append({QStringLiteral("1"), QStringLiteral("لاتيه مثلج"), QString()});
        view.buttonLabel = QStringLiteral("بدء التحضير");
        auto out = std::make_unique<KdsTicket>(view, [] {});
        out->setStyleSheet(KdsTicket::styleSheet()); // as the screen's grid holds it
        out->setLayoutDirection(language.direction);
        out->resize(width, 300);
        out->show();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(out.get()));
        // Runs the layout requests still queued for all widgets, so positions read right after
        // this call are the settled ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return out;
    }
    // Starts from the widget's own font so the family matches what the ticket draws; the size,
    // weight and slant must equal those of the label being searched for, or its ink will not
    // match.
    static QFont pixelFont(const QWidget *w, int px, QFont::Weight weight, bool italic = false)
    {
        QFont font = w->font();
        font.setPixelSize(px);
        font.setWeight(weight);
        font.setItalic(italic);
        return font;
    }
};

TEST_F(KdsTicketTest, TheOrderTypeAndTableShowWholeBesideABranchChip)
{
    for (const Language &language : languages())
        for (const int width : widths())
            for (const bool chip : {true, false}) {
                const auto t = ticket(language, width, chip);
                const QWidget *items = t->findChild<QWidget *>(QStringLiteral("kdsItems"));
                ASSERT_TRUE(items);
                // The band: everything above the items, on its own tint.
                const QImage band = t->grab(QRect(0, 0, width, items->y() - 4)).toImage();
                // Trims 4 pixels from the left, top and right so the ticket's edge does not count
                // as ink. At width 300 the columns 4 to 295 remain.
                const test::InkMap ink = test::inkOf(band.copy(4, 4, width - 8, band.height() - 4));
                const std::string where =
                    std::string(language.name) + " at " + std::to_string(width) + (chip ? " with a branch" : "");
                const test::InkMatch type =
                    test::findInk(ink, test::textInk(language.type, pixelFont(t.get(), 12, QFont::Bold)));
                // A lower score is a closer match, and below kSameInk the whole text counts as
                // found. An order type shortened to make room for the branch would not match its
                // full drawing.
                EXPECT_LT(type.score, test::kSameInk) << where << ": the order type and table";
                const test::InkMatch title = test::findInk(
                    ink, test::textInk(QStringLiteral("#INV-001010"), pixelFont(t.get(), 16, QFont::ExtraBold)));
                EXPECT_LT(title.score, test::kSameInk) << where << ": the number";
                // The items start below the band, never under it.
                EXPECT_GE(items->y(), band.height()) << where;
            }
}

TEST_F(KdsTicketTest, NotesWrapOverAsManyLinesAsTheyNeed)
{
    for (const Language &language : languages())
        for (const int width : widths()) {
            const auto t = ticket(language, width);
            QWidget *items = t->findChild<QWidget *>(QStringLiteral("kdsItems"));
            ASSERT_TRUE(items);
            const test::InkMap ink = test::inkOf(test::grabInPlace(items));
            const QFont notes = pixelFont(t.get(), 12, QFont::Normal, true);
            // Looking for the last word is enough to notice cut notes: whether they end early on
            // one line or lose their final line, this word is what disappears.
            const test::InkMatch last = test::findInk(ink, test::textInk(language.lastWord, notes));
            const std::string where = std::string(language.name) + " at " + std::to_string(width);
            EXPECT_LT(last.score, test::kSameInk) << where << ": the last word of the notes";
            // The notes take more than one line, and the second item still follows them.
            const test::InkMatch second = test::findInk(ink, test::textInk(QStringLiteral("وسط"), notes));
            EXPECT_LT(second.score, test::kSameInk) << where;
            // Both places come from the same search, so their y values compare directly. With a
            // line height of 15 and the last word at y 40, the second item's note must be at 56 or
            // lower.
            EXPECT_GT(second.at.y(), last.at.y() + QFontMetrics(notes).height()) << where;
        }
}

// Items that do not fit show a scroll bar at the far edge, drawn where the kitchen sees it and clear of the
// texts, which stand beside their badges; items that fit show none. The bar follows the wheel.
TEST_F(KdsTicketTest, ItemsThatDoNotFitShowAScrollBarAndOnlyThen)
{
    for (const Language &language : languages()) {
        // Declared before the tickets of this pass, so they are destroyed first and the next
        // language starts with its own scope.
        const test::ApplicationDirectionScope program(language.direction);
        const bool rtl = language.direction == Qt::RightToLeft;
        {
            const auto fits = ticket(language, 305);
            QWidget *items = fits->findChild<QWidget *>(QStringLiteral("kdsItems"));
            const QScrollBar *bar = items->findChild<QScrollBar *>();
            // Passes both when there is no bar at all and when one exists but is hidden.
            EXPECT_FALSE(bar && bar->isVisible()) << language.name << ": a bar with nothing to scroll";
        }
        // Eight more items make ten, too many for a ticket 300 pixels high.
        const auto t = ticket(language, 305, true, 8);
        QWidget *items = t->findChild<QWidget *>(QStringLiteral("kdsItems"));
        QScrollBar *bar = items->findChild<QScrollBar *>();
        ASSERT_TRUE(bar && bar->isVisible()) << language.name << ": no scroll bar for items that do not fit";
        const QRect barRect = bar->geometry();
        // QRect::right() is left + width - 1, so in a widget 280 wide the last column is 279 and
        // 278 still passes. Both directions allow one pixel of slack.
        EXPECT_TRUE(rtl ? barRect.left() <= 1 : barRect.right() >= items->width() - 2)
            << language.name << ": the bar is not at the far edge";
        EXPECT_GE(barRect.width(), 6) << language.name;
        EXPECT_GE(barRect.height(), items->height() - 2) << language.name;

        const QImage picture = test::grabInPlace(items);
        const test::InkMap ink = test::inkOf(picture);
        EXPECT_FALSE(test::inkBounds(ink, 0.1f, barRect).isEmpty()) << language.name << ": the bar draws nothing";
        // Texts and badges stay clear of the bar.
        const QRect rest = rtl ? QRect(QPoint(barRect.right() + 1, 0), QPoint(items->width() - 1, items->height() - 1))
                               : QRect(QPoint(0, 0), QPoint(barRect.left() - 1, items->height() - 1));
        const QRect texts = test::inkBounds(ink, 0.3f, rest);
        ASSERT_FALSE(texts.isEmpty()) << language.name;
        // Counts the free columns between bar and texts. Right to left, a bar ending at column 7
        // and texts starting at 12 give 12 - 7 - 1 = 4, the least allowed. The check for empty
        // texts comes first because an empty rectangle has no meaningful edge to measure from.
        const int gap = rtl ? texts.left() - barRect.right() - 1 : barRect.left() - texts.right() - 1;
        EXPECT_GE(gap, 4) << language.name << ": the texts touch the bar";

        // The wheel moves the items and the bar together.
        ASSERT_EQ(bar->value(), 0);
        // An angle delta of -120 is one notch of a usual wheel, turned down. sendEvent delivers it
        // at once, so the bar's value can be read on the next line without waiting.
        QWheelEvent wheel(QPointF(items->rect().center()), items->mapToGlobal(QPointF(items->rect().center())),
                          QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(items, &wheel);
        EXPECT_GT(bar->value(), 0) << language.name;
        EXPECT_NE(test::grabInPlace(items), picture) << language.name << ": the items did not move";
    }
}

} // namespace
} // namespace tamrik
