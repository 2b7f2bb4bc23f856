/*
 * Opens the modifier picker over a real window, taps its options by object name and checks the
 * price, the label, the accessible state and the drawn picture. Picker is the shared harness: its
 * constructor shows the window and starts a coroutine that waits for the dialog, and the answer
 * lands in its result field once the dialog is accepted or cancelled. The earlier tests look at
 * choices and prices, the later ones at geometry and ink, where theme, language and direction must
 * be set before the Picker is built.
 */
#include "components/modifier_picker.h"
#include "components/window_overlay.h"
#include "support/application_direction.h"
#include "support/glyph_ink.h"
#include "support/pos_controller_fixture.h"
#include "support/review_shot.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamrik;
using tamrik::test::kSlowMachineMs;

namespace {

// The worked example: 20.00 with a required Size (Small -2, Large +5) and optional Extras (Cheese +3, Sauce 0).
Product burger()
{
    Product p;
    p.id = QStringLiteral("p1");
    p.name = QStringLiteral("Burger");
    p.sellingPrice = 20;
    p.hasModifiers = true;
    ModifierGroup size{
        QStringLiteral("size"),
        QStringLiteral("Size"),
        QStringLiteral("single"),
        true,
        {{QStringLiteral("s"), QStringLiteral("Small"), -2}, {QStringLiteral("l"), QStringLiteral("Large"), 5}}};
    ModifierGroup extras{
        QStringLiteral("ext"),
        QStringLiteral("Extras"),
        QStringLiteral("multiple"),
        false,
        {{QStringLiteral("c"), QStringLiteral("Cheese"), 3}, {QStringLiteral("u"), QStringLiteral("Sauce"), 0}}};
    // This order of groups, and of options within them, is what the expected labels follow.
    p.modifierGroups = {size, extras};
    return p;
}

// Enough groups for the list to scroll in a 700-line window.
Product manyGroups()
{
    // Size and Extras stay in front, and the six added groups alternate: g0, g2 and g4 are
    // required, g1, g3 and g5 optional, so both kinds are laid out in the long list.
    Product p = burger();
    for (int i = 0; i < 6; ++i)
        p.modifierGroups.append({QStringLiteral("g%1").arg(i),
                                 QStringLiteral("مجموعة %1").arg(i),
                                 QStringLiteral("single"),
                                 i % 2 == 0,
                                 {{QStringLiteral("a"), QStringLiteral("حليب الشوفان"), 2}}});
    return p;
}

// Holds one open picker for the length of a test. The window is a member, so the dialog and its
// overlay go with it; dialog is only a borrowed pointer and is null if the picker was not found,
// which is why several tests assert it before use.
struct Picker {
    QWidget window;
    ModifierPickerDialog *dialog = nullptr; // owned by the window overlay
    // Two levels tell three states apart: the outer one empty means the dialog has not answered
    // yet, the outer one set with the inner one empty means it was cancelled, and both set means a
    // choice was made.
    std::optional<std::optional<ModifierChoice>> result;
    QCoro::Task<void> task;

    explicit Picker(Product product, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        window.setLayoutDirection(direction);
        window.resize(900, 700);
        window.show();
        // An EXPECT, because the ASSERT macros return from their function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // A QCoro task starts at once and runs to its first suspension. The dialog must be under
        // the window by then, since the next line looks for it without waiting.
        task = run(this, std::move(product));
        dialog = window.findChild<ModifierPickerDialog *>(QStringLiteral("modifierPicker"));
    }
    // The product is taken by value, so the coroutine frame keeps its own while the dialog is
    // open. The Picker is known only by address, and its result is written through that address
    // when the dialog answers.
    static QCoro::Task<void> run(Picker *self, Product product)
    {
        self->result = co_await showModifierPicker(&self->window, std::move(product));
    }
    // The row's name is built from the ids, not the shown names: size and l give modOption_size_l.
    // The ASSERT leaves only this helper, so after a wrong id the calling test carries on without
    // the tap.
    void tap(const QString &group, const QString &option)
    {
        auto *row = dialog->findChild<QWidget *>(QStringLiteral("modOption_%1_%2").arg(group, option));
        ASSERT_TRUE(row) << option.toStdString();
        test::clickWidget(row);
    }
    // Direction marks are invisible but count in a string comparison; without them the expected
    // prices can be written plainly.
    QString unitPrice() const
    {
        return test::withoutBidiMarks(dialog->findChild<QLabel *>(QStringLiteral("modUnitPrice"))->text());
    }
    QPushButton *add() const { return dialog->findChild<QPushButton *>(QStringLiteral("modAdd")); }
};

} // namespace

TEST(ModifierPicker, WorkedExampleSumsTheChoicesAndLabelsThemInCatalogOrder)
{
    Picker picker(burger());
    ASSERT_TRUE(picker.dialog);
    EXPECT_EQ(picker.unitPrice(), QStringLiteral("20.00 ر.س"));
    // Size is required and still empty, so the burger cannot be added although it already has a
    // price.
    EXPECT_FALSE(picker.add()->isEnabled());
    // Tapped as Sauce, Large, Cheese, so the label below can only come from the catalog's order.
    // The price is 20 + 0 + 5 + 3 = 28.
    picker.tap(QStringLiteral("ext"), QStringLiteral("u"));
    picker.tap(QStringLiteral("size"), QStringLiteral("l"));
    picker.tap(QStringLiteral("ext"), QStringLiteral("c"));
    EXPECT_EQ(picker.unitPrice(), QStringLiteral("28.00 ر.س"));
    ASSERT_TRUE(picker.add()->isEnabled());
    test::clickWidget(picker.add());
    ASSERT_TRUE(test::waitUntil([&] { return bool(picker.result.has_value()); }, kSlowMachineMs))
        << "picker.result.has_value()";
    // The outer optional says that the dialog answered; this one says that the answer is a choice
    // and not a cancel.
    ASSERT_TRUE(picker.result->has_value());
    EXPECT_DOUBLE_EQ((*picker.result)->unitPrice, 28.0);
    EXPECT_EQ((*picker.result)->label, QStringLiteral("Large · Cheese · Sauce"));
}

TEST(ModifierPicker, ASecondTapClearsAOneChoiceGroupAndOnlyMultipleGroupsTakeSeveral)
{
    Product p = burger();
    p.modifierGroups[1].selectionType = QStringLiteral("whatever"); // anything but "multiple" is one-choice
    Picker picker(p);
    // Large replaces Small here, because Size takes one choice; with both kept the label would
    // name the two.
    picker.tap(QStringLiteral("size"), QStringLiteral("s"));
    picker.tap(QStringLiteral("size"), QStringLiteral("l"));
    EXPECT_EQ(picker.dialog->choice().label, QStringLiteral("Large"));
    // The second tap on Large leaves the required group empty again: the button is disabled and
    // the price falls from 25 back to 20.
    picker.tap(QStringLiteral("size"), QStringLiteral("l"));
    EXPECT_FALSE(picker.add()->isEnabled());
    EXPECT_EQ(picker.unitPrice(), QStringLiteral("20.00 ر.س"));
    // With its type changed, Extras behaves like Size and Sauce replaces Cheese. The label can be
    // read although Size is empty and the add button is disabled.
    picker.tap(QStringLiteral("ext"), QStringLiteral("c"));
    picker.tap(QStringLiteral("ext"), QStringLiteral("u"));
    EXPECT_EQ(picker.dialog->choice().label, QStringLiteral("Sauce"));
}

TEST(ModifierPicker, AScreenReaderMeetsRadioButtonsAndCheckBoxesWithTheirCheckedState)
{
    Picker picker(burger());
    struct Option {
        const char *group, *option, *name;
        QAccessible::Role role;
    };
    // Listed in catalog order, which is also the order of the ids that checked() returns, whatever
    // the order of the taps.
    const Option options[] = {{"size", "s", "Small", QAccessible::RadioButton},
                              {"size", "l", "Large", QAccessible::RadioButton},
                              {"ext", "c", "Cheese", QAccessible::CheckBox},
                              {"ext", "u", "Sauce", QAccessible::CheckBox}};
    // Gives null when the row is missing, so the loop below can fail with the option's id instead
    // of crashing.
    const auto read = [&](const Option &o) {
        QWidget *row = picker.dialog->findChild<QWidget *>(QStringLiteral("modOption_%1_%2").arg(o.group, o.option));
        return row ? QAccessible::queryAccessibleInterface(row) : nullptr;
    };
    const auto checked = [&] {
        QStringList out;
        for (const Option &o : options)
            if (QAccessibleInterface *iface = read(o); iface && iface->state().checked)
                out.append(QLatin1String(o.option));
        return out;
    };
    for (const Option &o : options) {
        QAccessibleInterface *iface = read(o);
        ASSERT_NE(iface, nullptr) << o.option;
        // The role follows the group's selection type: a single group gives radio buttons, a
        // multiple one check boxes.
        EXPECT_EQ(iface->role(), o.role) << o.option;
        EXPECT_TRUE(iface->state().checkable) << o.option;
        EXPECT_EQ(iface->text(QAccessible::Name), QLatin1String(o.name));
    }
    EXPECT_EQ(checked(), QStringList());

    picker.tap(QStringLiteral("size"), QStringLiteral("l"));
    picker.tap(QStringLiteral("ext"), QStringLiteral("c"));
    picker.tap(QStringLiteral("ext"), QStringLiteral("u"));
    EXPECT_EQ(checked(), (QStringList{QStringLiteral("l"), QStringLiteral("c"), QStringLiteral("u")}));
    // Small takes Large's place, while the second tap on Cheese clears only Cheese, so Sauce
    // stays: s and u are left.
    picker.tap(QStringLiteral("size"), QStringLiteral("s"));
    picker.tap(QStringLiteral("ext"), QStringLiteral("c"));
    EXPECT_EQ(checked(), (QStringList{QStringLiteral("s"), QStringLiteral("u")}));

    // The keyboard chooses too: Space on the focused option, as on any radio button.
    qobject_cast<QWidget *>(read(options[1])->object())->setFocus();
    // Sent to the window and not to the row, so the key reaches the option only if it really has
    // the focus. Large then replaces Small and Sauce is untouched.
    QTest::keyClick(picker.window.windowHandle(), Qt::Key_Space);
    EXPECT_EQ(checked(), (QStringList{QStringLiteral("l"), QStringLiteral("u")}));
    EXPECT_EQ(picker.dialog->choice().label, QStringLiteral("Large · Sauce"));
}

TEST(ModifierPicker, PriceNeverGoesBelowZeroAndZeroDeltasShowNoPrice)
{
    Product p = burger();
    // With Small the sum is 1 - 2 = -1, which must be shown as 0.00. The limit applies to the
    // total only: the row still shows its own change as -2.00.
    p.sellingPrice = 1;
    Picker picker(p);
    picker.tap(QStringLiteral("size"), QStringLiteral("s"));
    EXPECT_EQ(picker.unitPrice(), QStringLiteral("0.00 ر.س"));
    // A row without a price label and one with an empty label both give an empty string, so Sauce,
    // whose change is 0, may leave its price out in either way.
    auto priceOf = [&](const QString &row) {
        auto *label = picker.dialog->findChild<QWidget *>(row)->findChild<QLabel *>(QStringLiteral("modOptionPrice"));
        return label ? test::withoutBidiMarks(label->text()) : QString();
    };
    EXPECT_EQ(priceOf(QStringLiteral("modOption_size_s")), QStringLiteral("-2.00 ر.س"));
    EXPECT_EQ(priceOf(QStringLiteral("modOption_size_l")), QStringLiteral("+5.00 ر.س"));
    EXPECT_EQ(priceOf(QStringLiteral("modOption_ext_u")), QString());
}

TEST(ModifierPicker, ATapBesideTheDialogCancels)
{
    Picker picker(burger());
    picker.tap(QStringLiteral("size"), QStringLiteral("l"));
    // A point near the window's corner, outside the dialog. The choice of Large made before it
    // must not come back: the result is set, but holds nothing.
    test::clickWindowAt(&picker.window, QPoint(3, 3));
    ASSERT_TRUE(test::waitUntil([&] { return bool(picker.result.has_value()); }, kSlowMachineMs))
        << "picker.result.has_value()";
    EXPECT_FALSE(picker.result->has_value());
}

// Enough groups for the list to scroll: in Arabic the scroll bar stands on the left, beside the texts that
// end there (the hints, the price changes, the unit price), never over them.
TEST(ModifierPicker, TheScrollBarStandsBesideTheTextsNotOverThem)
{
    Product p = burger();
    // Unlike manyGroups(), each of these groups is optional and its option changes the price by
    // 12.5, which gives a longer price text at the end of the row.
    for (int i = 0; i < 6; ++i)
        p.modifierGroups.append({QStringLiteral("g%1").arg(i),
                                 QStringLiteral("مجموعة %1").arg(i),
                                 QStringLiteral("single"),
                                 false,
                                 {{QStringLiteral("a"), QStringLiteral("خيار"), 12.5}}});
    Picker picker(p, Qt::RightToLeft);
    ASSERT_TRUE(picker.dialog);
    auto *scroll = picker.dialog->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // The bar appears only once the list has been laid out, and the positions read below depend on
    // that layout.
    ASSERT_TRUE(test::waitUntil([&] { return scroll->verticalScrollBar()->isVisible(); }, kSlowMachineMs));
    const QRect bar = scroll->verticalScrollBar()->geometry();
    const QRect viewport = scroll->viewport()->geometry();
    int checked = 0;
    for (QLabel *label : scroll->widget()->findChildren<QLabel *>()) {
        if (label->text().isEmpty() || !label->isVisibleTo(scroll))
            continue;
        // Mapped into the scroll area's coordinates, in which the viewport's geometry is given
        // too.
        const QRect text(label->mapTo(scroll, QPoint(0, 0)), label->size());
        if (!viewport.intersects(text))
            continue; // scrolled out of sight
        ++checked;
        EXPECT_FALSE(text.intersects(bar)) << label->text().toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString() << " is cut";
        // A label may be cut by the viewport's top or bottom edge and still be looked at here, so
        // only its left and right edges are compared.
        EXPECT_GE(text.left(), viewport.left()) << label->text().toStdString();
        EXPECT_LE(text.right(), viewport.right()) << label->text().toStdString();
    }
    // Without this, a list in which every label was skipped would pass.
    EXPECT_GT(checked, 5);
}

// In the program's theme and font, in both directions: the bar shows only when the list scrolls, and then
// every text's ink stands whole and at least 8 px from the bar's rectangle. Read from the drawn picture.
TEST(ModifierPicker, TheBarShowsOnlyWhenNeededAndTextInkKeepsClearOfIt)
{
    const test::ThemeScope theme;
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        // Language and direction are set before either picker is built and, being declared first,
        // are restored only after both are gone.
        const test::LanguageScope language(direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
        const test::ApplicationDirectionScope program(direction);
        const char *where = direction == Qt::RightToLeft ? "right to left" : "left to right";
        {
            // In a block of its own, so this short picker and its window are gone before the long
            // one opens.
            Picker few(burger(), direction);
            ASSERT_TRUE(few.dialog);
            auto *scroll = few.dialog->findChild<QScrollArea *>();
            // The list takes its height once laid out, later on a loaded machine; a bar that stays is the fault.
            EXPECT_TRUE(test::waitUntil([&] { return !scroll->verticalScrollBar()->isVisible(); }, kSlowMachineMs))
                << where << ": a bar with nothing to scroll";
        }
        Picker picker(manyGroups(), direction);
        ASSERT_TRUE(picker.dialog);
        auto *scroll = picker.dialog->findChild<QScrollArea *>();
        QScrollBar *scrollBar = scroll->verticalScrollBar();
        ASSERT_TRUE(test::waitUntil([&] { return scrollBar->isVisible(); }, kSlowMachineMs)) << where;
        // The bar being visible does not mean that everything has been painted in its final place;
        // the picture is taken after a short rest.
        test::spinFor(100);
        QWidget *dialog = picker.dialog;
        const QImage picture = dialog->grab().toImage();
        // The bar, the viewport and the labels are all mapped into the dialog, because the picture
        // shows the dialog from its own corner.
        const QRect bar(scrollBar->mapTo(dialog, QPoint()), scrollBar->size());
        const QRect viewport(scroll->viewport()->mapTo(dialog, QPoint()), scroll->viewport()->size());
        // The commonest colour inside the viewport is taken as the ground, so ink is what stands
        // out from the list's own background and not from that of the dialog around it.
        const test::InkMap ink = test::inkOf(picture, test::commonestColour(picture.copy(viewport)));
        int checked = 0;
        for (QLabel *label : scroll->widget()->findChildren<QLabel *>()) {
            const QRect box(label->mapTo(dialog, QPoint()), label->size());
            // A label must lie wholly in view, unlike in the test before: one cut by scrolling
            // would fail the search for its whole text.
            if (label->text().isEmpty() || !label->isVisibleTo(dialog) || !viewport.contains(box))
                continue;
            ++checked;
            const std::string name = label->text().toStdString() + " (" + where + ")";
            // Ink may reach past a label's box; look beyond it, up to the bar.
            const QRect drawn = test::inkBounds(ink, 0.3f, box.adjusted(-6, 0, 6, 0) & viewport);
            ASSERT_FALSE(drawn.isEmpty()) << name;
            // Counts the free pixels between text and bar, on whichever side the bar stands.
            // QRect::right() is the last pixel inside, hence the - 1: text ending at 91 and a bar
            // starting at 100 leave 100 - 91 - 1 = 8. If the two overlap, the second branch gives
            // a negative number and the check fails.
            const int gap =
                bar.left() > drawn.right() ? bar.left() - drawn.right() - 1 : drawn.left() - bar.right() - 1;
            EXPECT_GE(gap, 8) << name;
            // The text's own picture keeps its faint edges: look for it in room around the label.
            const test::InkMatch whole =
                test::findInk(ink, test::textInk(label->text(), label->font()), box.adjusted(-8, -8, 8, 8) & viewport);
            // The score measures difference, so a lower one is a better match.
            EXPECT_LT(whole.score, test::kSameInk) << name << " is cut";
        }
        EXPECT_GT(checked, 5) << where;
    }
}

// While a required group has no choice the add button waits, its text still readable on its pale fill.
TEST(ModifierPicker, TheWaitingAddButtonsTextReadsOnItsFill)
{
    const test::ThemeScope theme;
    Picker picker(burger());
    ASSERT_TRUE(picker.dialog);
    ASSERT_FALSE(picker.add()->isEnabled());
    EXPECT_GE(test::drawnTextColours(picker.add(), 4).contrast, 4.5);
    // Size is the only required group, so this one tap is enough to enable the button. The
    // contrast had to be read before it, while the button was still waiting.
    picker.tap(QStringLiteral("size"), QStringLiteral("l"));
    EXPECT_TRUE(picker.add()->isEnabled());
}

// The title and the buttons stand on the rows' inset, in both directions: the title's text starts where the
// groups' names start, and the buttons end where the option rows end. Read from the drawn picture.
TEST(ModifierPicker, TheTitleAndTheButtonsStandOnTheRowsInset)
{
    const test::ThemeScope theme;
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        const bool rtl = direction == Qt::RightToLeft;
        const test::LanguageScope language(rtl ? QStringLiteral("ar") : QStringLiteral("en"));
        const test::ApplicationDirectionScope program(direction);
        const char *where = rtl ? "right to left" : "left to right";
        Picker picker(burger(), direction);
        ASSERT_TRUE(picker.dialog);
        test::spinFor(50);
        QWidget *dialog = picker.dialog;
        const QImage picture = dialog->grab().toImage();
        test::keepForReview(picture, rtl ? QStringLiteral("options-picker-ar") : QStringLiteral("options-picker-en"));
        const test::InkMap ink = test::inkOf(picture);
        const auto boxOf = [&](QWidget *w) { return QRect(w->mapTo(dialog, QPoint()), w->size()); };
        // Start and end swap sides with the reading direction, so one pair of expectations serves
        // both: the start is the left edge in English and the right edge in Arabic.
        const auto startOf = [&](const QRect &r) { return rtl ? r.right() : r.left(); };
        const auto endOf = [&](const QRect &r) { return rtl ? r.left() : r.right(); };
        // The label's box is widened by 6 px on each side, since letters may be drawn slightly
        // past it, and then clipped to the dialog.
        const auto textInk = [&](QLabel *label) {
            return test::inkBounds(ink, 0.3f, boxOf(label).adjusted(-6, 0, 6, 0) & dialog->rect());
        };
        auto *title = dialog->findChild<QLabel *>(QStringLiteral("modTitle"));
        QLabel *groupName = nullptr;
        // The group's name is found by its text. It comes from the product and not from the
        // translations, so it is Size in both languages.
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Size"))
                groupName = label;
        auto *row = dialog->findChild<QWidget *>(QStringLiteral("modOption_size_s"));
        ASSERT_TRUE(title && groupName && row) << where;
        // Titles are compared by their ink, because a label's box can begin before its text does.
        // The button and the row below are compared by their boxes, as their edges are what must
        // line up.
        EXPECT_NEAR(startOf(textInk(title)), startOf(textInk(groupName)), 2) << where << ": the title";
        EXPECT_NEAR(endOf(boxOf(picker.add())), endOf(boxOf(row)), 2) << where << ": the add button";
    }
}
