/*
 * Works the invoice pane inside the cashier's screen with clicks and keys, and compares the cart's
 * lines with the widgets that show them. Lines get the keys l0, l1 and so on in the order they are
 * added, and widget names end in those keys, which is how a test finds the field for a line. After
 * changing the cart directly, tests call settle() before they read the pane. They cover editing,
 * selection, tax warnings, modifier tags and the way to payment, while the first test checks the
 * number texts alone.
 */
#include "screens/cashier/pos_screen_fixture.h"

#include "components/window_overlay.h"
#include "screens/cashier/invoice_line_row.h"
#include "screens/cashier/invoice_pane.h"
#include "screens/cashier/line_number_text.h"
#include "state/cart_state.h"
#include "support/contrast.h"

#include <QDialog>
#include <QPushButton>
#include <QToolButton>

using namespace tamrik;
using namespace tamrik::test;

namespace {

class InvoicePaneTest : public PosScreenTest
{
protected:
    // Asks the screen on every call, so after a new ticket is opened this is the new ticket's
    // cart, not the former one.
    CartState *cart() const { return screen->currentCart(); }
    InvoicePane *pane() const { return screen->invoicePane(); }
    // The name is the kind followed by the line's key: "lineQty_" and "l0" give "lineQty_l0".
    QLineEdit *field(const char *kind, const QString &key) const { return find<QLineEdit>(QLatin1String(kind) + key); }
    // The cashier empties the field and types text, key by key.
    void retype(QLineEdit *edit, const QString &text)
    {
        // The field really passes through empty and through each partial text, and the pane reacts
        // to each: typing 50 applies an empty text, then 5, then 50.
        clickWidget(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        settle();
    }
    // Returns a copy, so call it again after each edit. An unknown key records a failure and
    // yields an empty line, and the test carries on.
    CartLine line(const QString &key) const
    {
        for (const CartLine &l : cart()->lines())
            if (l.key == key)
                return l;
        ADD_FAILURE() << "no line " << key.toStdString();
        return {};
    }
    // For checking that a line is gone, where line() would itself report a failure.
    bool hasLine(const QString &key) const
    {
        for (const CartLine &l : cart()->lines())
            if (l.key == key)
                return true;
        return false;
    }
};

} // namespace

TEST(LineNumberText, WholeNumbersWithoutDecimalsAndTheRestShortest)
{
    // These values are exact in binary, so their shortest texts are certain: 2.0 loses its
    // decimals and 0.125 keeps all three.
    EXPECT_EQ(formatLineNumber(2), QStringLiteral("2"));
    EXPECT_EQ(formatLineNumber(12), QStringLiteral("12"));
    EXPECT_EQ(formatLineNumber(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(formatLineNumber(0.125), QStringLiteral("0.125"));
    EXPECT_EQ(formatLineNumber(16.5), QStringLiteral("16.5"));
    struct Case {
        const char *text;
        std::optional<double> value;
    };
    // No value and zero are kept apart: an empty text or a lone "." gives nothing, but "0." is
    // already 0. Surrounding spaces are ignored and ".5" needs no leading zero.
    for (const Case &c : {Case{"", {}}, Case{"  ", {}}, Case{".", {}}, Case{"0.", 0.0}, Case{" 2.5 ", 2.5},
                          Case{".5", 0.5}, Case{"abc", {}}})
        EXPECT_EQ(parseLineNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST_F(InvoicePaneTest, AnEmptyCartShowsTheHintAndNothingToActOn)
{
    open({1280, 720}, QStringLiteral("en"));
    EXPECT_TRUE(shown(QStringLiteral("invoiceEmpty")));
    EXPECT_FALSE(shown(QStringLiteral("invoiceClear")));
    EXPECT_FALSE(shown(QStringLiteral("actionDelete")));
    EXPECT_EQ(find<QLabel>(QStringLiteral("invoiceTitle"))->text(), QStringLiteral("Invoice (0)"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("totalValue"))->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("paymentButton"))->isEnabled());

    // One line of quantity 3 counts once; totals and breakdown follow.
    const Product tea = product(QStringLiteral("prd-003")); // 7.00, 15 %
    cart()->add(tea);
    cart()->setQuantity(QStringLiteral("l0"), 3);
    settle();
    EXPECT_EQ(find<QLabel>(QStringLiteral("invoiceTitle"))->text(), QStringLiteral("Invoice (1)"));
    // 3 × 7.00 = 21.00 before tax, 15 % of it is 3.15, and together 24.15. The amount on the line
    // itself stays before tax.
    EXPECT_EQ(find<QLabel>(QStringLiteral("totalValue"))->text(), QStringLiteral("24.15"));
    EXPECT_EQ(test::withoutBidiMarks(find<QLabel>(QStringLiteral("totalBreakdown"))->text()),
              QStringLiteral("Before tax 21.00 · tax 15% = 3.15"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("lineAmount_l0"))->text(), QStringLiteral("21.00"));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("paymentButton"))->isEnabled());
    // The manual tag belongs to lines added by hand, not to products.
    EXPECT_TRUE(shown(QStringLiteral("lineManual_l0")) == false);
    click(QStringLiteral("invoiceClear"));
    EXPECT_TRUE(cart()->isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("invoiceEmpty")));
}

TEST_F(InvoicePaneTest, EditsApplyAtEveryKeystrokeByTheParsingTable)
{
    open();
    // These two become l0 and l1; l1 is left alone so that its row can be compared at the end.
    cart()->add(product(QStringLiteral("prd-003")));
    cart()->add(product(QStringLiteral("prd-006")));
    settle();
    QLineEdit *qty = field("lineQty_", QStringLiteral("l0"));
    ASSERT_TRUE(qty);

    // An empty quantity changes nothing; "2" and "2.5" apply as they are typed.
    retype(qty, QString());
    EXPECT_EQ(line(QStringLiteral("l0")).quantity, 1);
    // The field is still empty from the step above, so this is its first digit. It is stored and
    // shown as an ASCII 2.
    QTest::sendKeyEvent(QTest::Click, qty, Qt::Key_unknown, QStringLiteral("٢"), Qt::NoModifier); // Arabic-Indic 2
    EXPECT_EQ(qty->text(), QStringLiteral("2"));
    EXPECT_EQ(line(QStringLiteral("l0")).quantity, 2);
    QTest::keyClicks(qty, QStringLiteral(".5"));
    EXPECT_EQ(line(QStringLiteral("l0")).quantity, 2.5);

    // Price: empty is 0 at once. Discount: stored clamped while the field keeps what was typed.
    QLineEdit *price = field("linePrice_", QStringLiteral("l0"));
    retype(price, QString());
    EXPECT_EQ(line(QStringLiteral("l0")).unitPrice, 0);
    retype(price, QStringLiteral("4"));
    EXPECT_EQ(line(QStringLiteral("l0")).unitPrice, 4);
    QLineEdit *discount = field("lineDiscount_", QStringLiteral("l0"));
    // The line is worth 2.5 × 4 = 10 by now, so a discount of 50 counts as 10 and the amount
    // becomes 0.00.
    retype(discount, QStringLiteral("50"));
    EXPECT_EQ(discount->text(), QStringLiteral("50"));
    EXPECT_EQ(line(QStringLiteral("l0")).effectiveDiscount(), 10);
    EXPECT_EQ(find<QLabel>(QStringLiteral("lineAmount_l0"))->text(), QStringLiteral("0.00"));
    // An emptied discount means 0, like an emptied price and unlike an emptied quantity.
    retype(discount, QString());
    EXPECT_EQ(line(QStringLiteral("l0")).discount, 0);

    // The "0" keystroke removes the line at once; the other row is the same widget as before.
    InvoiceLineRow *other = pane()->row(QStringLiteral("l1"));
    // Clearing the field leaves the quantity as it was; only the 0 that follows removes the line.
    // The row goes with it, so the l0 fields must not be used from here on.
    retype(qty, QStringLiteral("0"));
    EXPECT_FALSE(hasLine(QStringLiteral("l0")));
    EXPECT_FALSE(pane()->row(QStringLiteral("l0")));
    // Comparing pointers shows that the remaining row was kept; rebuilding it would lose the
    // cashier's focus and any half-typed text.
    EXPECT_EQ(pane()->row(QStringLiteral("l1")), other);
}

TEST_F(InvoicePaneTest, QuantityFollowsTheCartUnlessFocusedAndACappedQuantityStaysAsTyped)
{
    open();
    const Product kunafa = product(QStringLiteral("prd-009")); // three in stock
    cart()->add(kunafa);
    settle();
    QLineEdit *qty = field("lineQty_", QStringLiteral("l0"));
    // The same product raises l0 to 2 and adds no line. The field does not have the focus, so it
    // takes the new value.
    cart()->add(kunafa); // a merge by a second tap
    settle();
    EXPECT_EQ(qty->text(), QStringLiteral("2"));

    // From here the field and the cart differ on purpose: the cart holds the capped 3, while the 7
    // stays so that typing is not disturbed.
    retype(qty, QStringLiteral("7"));
    EXPECT_EQ(line(QStringLiteral("l0")).quantity, 3) << "capped by the stock";
    EXPECT_EQ(qty->text(), QStringLiteral("7")) << "kept while focused";
    find<QLineEdit>(QStringLiteral("productSearch"))->setFocus();
    // The discount serves only to change the cart and so cause the redraw in which the field
    // catches up.
    cart()->setLineDiscount(QStringLiteral("l0"), 1); // any redraw after the focus left
    settle();
    EXPECT_EQ(qty->text(), QStringLiteral("3"));
}

TEST_F(InvoicePaneTest, SelectionFollowsAdditionsAndTheActionBarWorksOnIt)
{
    open({1280, 720}, QStringLiteral("en"));
    const Product a = product(QStringLiteral("prd-003"));
    const Product b = product(QStringLiteral("prd-006"));
    cart()->add(a);
    settle();
    EXPECT_EQ(pane()->selectedKey(), QStringLiteral("l0"));
    EXPECT_TRUE(find(QStringLiteral("lineRow_l0"))->property("selected").toBool());
    cart()->add(b);
    settle();
    EXPECT_EQ(pane()->selectedKey(), QStringLiteral("l1"));
    // Choosing l0 by hand sets up the next step: an addition that merges must not take this
    // selection away.
    click(QStringLiteral("lineRow_l0"));
    EXPECT_EQ(pane()->selectedKey(), QStringLiteral("l0"));
    cart()->add(b); // merges into l1, which was last added already
    settle();
    EXPECT_EQ(line(QStringLiteral("l1")).quantity, 2);
    EXPECT_EQ(pane()->selectedKey(), QStringLiteral("l0"));

    // Each action button moves the focus into the matching field of the selected row, here l0,
    // although l1 was changed last.
    click(QStringLiteral("actionPrice"));
    EXPECT_EQ(QApplication::focusWidget(), field("linePrice_", QStringLiteral("l0")));
    click(QStringLiteral("actionDiscount"));
    EXPECT_EQ(QApplication::focusWidget(), field("lineDiscount_", QStringLiteral("l0")));
    click(QStringLiteral("actionQuantity"));
    EXPECT_EQ(QApplication::focusWidget(), field("lineQty_", QStringLiteral("l0")));

    click(QStringLiteral("actionDelete"));
    EXPECT_FALSE(hasLine(QStringLiteral("l0")));
    // Line l1 is still there but is not selected in place of the deleted one, so the action
    // buttons have nothing to work on.
    EXPECT_FALSE(pane()->selectedKey());
    for (const char *name : {"actionQuantity", "actionPrice", "actionDiscount", "actionDelete"})
        EXPECT_FALSE(find(QLatin1String(name))->isEnabled()) << name;
}

TEST_F(InvoicePaneTest, MixedRatesWarnAndDisablePayment)
{
    open();
    Product exempt = product(QStringLiteral("prd-003"));
    // Its own id makes the copy a separate product, so it becomes line l1 beside prd-006 and
    // brings a second tax rate into the cart.
    exempt.id = QStringLiteral("exempt");
    exempt.taxRate = 0;
    cart()->add(product(QStringLiteral("prd-006")));
    cart()->add(exempt);
    settle();
    ASSERT_TRUE(cart()->rateMixed());
    EXPECT_TRUE(shown(QStringLiteral("mixedRateWarning")));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("paymentButton"))->isEnabled());
    // Takes the exempt line out again; with one rate left, both the warning and the block on
    // payment must go.
    cart()->remove(QStringLiteral("l1"));
    settle();
    EXPECT_FALSE(shown(QStringLiteral("mixedRateWarning")));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("paymentButton"))->isEnabled());
}

TEST_F(InvoicePaneTest, NotesAndManualTagAndRowsMadeAfreshForAnotherTicket)
{
    open();
    // The product with a modifier becomes l0 and the manual line l1, so each tag is checked on one
    // row that has it and one that has not.
    cart()->addModified(product(QStringLiteral("prd-002")), QStringLiteral("Oat milk"), 19.5);
    cart()->addManual(QStringLiteral("Bag"), 1);
    settle();
    EXPECT_EQ(find<QLabel>(QStringLiteral("lineNotes_l0"))->text(), QStringLiteral("Oat milk"));
    EXPECT_TRUE(shown(QStringLiteral("lineNotes_l0")));
    EXPECT_FALSE(shown(QStringLiteral("lineNotes_l1")));
    EXPECT_TRUE(shown(QStringLiteral("lineManual_l1")));
    EXPECT_FALSE(shown(QStringLiteral("lineManual_l0")));

    // QPointer turns null if the row is deleted, so the comparison at the end never uses a
    // dangling address.
    QPointer<InvoiceLineRow> first = pane()->row(QStringLiteral("l0"));
    click(QStringLiteral("newTicket"));
    EXPECT_EQ(pane()->cart(), screen->currentCart());
    EXPECT_FALSE(pane()->row(QStringLiteral("l0")));
    // Keys start again in each cart, so this line is l0 too. The same key must still not bring
    // back the other ticket's row.
    screen->currentCart()->add(product(QStringLiteral("prd-003")));
    settle();
    EXPECT_TRUE(pane()->row(QStringLiteral("l0")));
    EXPECT_NE(pane()->row(QStringLiteral("l0")), first.data());
}

// The modifier tag takes one line, two lines for a longer label, and never more: a longer one is cut short.
// It is as wide as its words need, never narrower, and fits itself again when the row's width changes.
TEST_F(InvoicePaneTest, TheModifierTagGrowsToTwoLinesAndNoFurther)
{
    test::ThemeScope theme; // the program's font, whose lines are taller than the default one's
    open();
    const QString twoLines =
        QStringLiteral("حليب الشوفان، جرعة إضافية، شراب الفانيليا، صوص الكراميل، كريمة، قرفة، بدون سكر، ثلج، "
                       "صوص الشوكولاتة، رشة ملح");
    // Four copies of a text that already fills two lines, so this one has to be cut.
    const QString tooLong = (twoLines + QStringLiteral("، ")).repeated(4);
    // The same product four times, but with different notes and prices, so the lines stay apart as
    // l0 to l3.
    cart()->addModified(product(QStringLiteral("prd-002")), QStringLiteral("كبير، هيل، بدون سكر"), 19.5);
    cart()->addModified(product(QStringLiteral("prd-002")), twoLines, 20.5);
    cart()->addModified(product(QStringLiteral("prd-002")), tooLong, 21.5);
    cart()->addModified(product(QStringLiteral("prd-002")), QStringLiteral("حليب"), 22.5);
    settle();
    const auto tag = [&](const char *key) { return find<QLabel>(QLatin1String("lineNotes_") + QLatin1String(key)); };
    // One line's height in the tag's own font, the unit for counting lines below.
    const int line = QFontMetrics(tag("l0")->font()).lineSpacing();
    struct Case {
        const char *key;
        int lines;
        bool whole;
    };
    // The second size changes the row's width while the tags exist, so they have to fit themselves
    // again.
    for (const QSize size : {QSize(1280, 720), QSize(1366, 768)}) {
        window->resize(size);
        settle();
        for (const Case &c : {Case{"l0", 1, true}, Case{"l1", 2, true}, Case{"l2", 2, false}, Case{"l3", 1, true}}) {
            QLabel *label = tag(c.key);
            ASSERT_TRUE(label && label->isVisible()) << c.key;
            const QRect inside = label->contentsRect();
            // Measures the shown text afresh, wrapped to the tag's inner width. The height of 2000
            // is only ample room, so nothing is clipped from the measurement.
            const QRect drawn =
                label->fontMetrics().boundingRect(QRect(0, 0, inside.width(), 2000), Qt::TextWordWrap, label->text());
            EXPECT_LE(drawn.width(), inside.width()) << c.key << ": no word runs past the tag's edge";
            EXPECT_LE(drawn.height(), inside.height()) << c.key << ": the text fits its tag";
            // Together with the next check this fixes the number of lines: a two-line text is at
            // least 2 and less than 3 line heights tall.
            EXPECT_GE(drawn.height(), c.lines * line) << c.key;
            EXPECT_LT(drawn.height(), (c.lines + 1) * line) << c.key;
            // U+2026 is the ellipsis, which must end a shortened text and no other.
            EXPECT_EQ(label->text().endsWith(QChar(0x2026)), !c.whole) << c.key;
            EXPECT_LE(label->geometry().right(), pane()->row(QLatin1String(c.key))->width()) << c.key;
        }
    }
    // The two-line label is complete, so it was wrapped and nothing was dropped to make it fit.
    EXPECT_EQ(tag("l1")->text(), twoLines);
}

TEST_F(InvoicePaneTest, PaymentOpensTheCheckoutOnlyWithAnOpenShift)
{
    open();
    cart()->add(product(QStringLiteral("prd-003")));
    settle();
    // The call yields an optional error, so nullopt means the shift was opened.
    ASSERT_EQ(await(pos->openShift(100)), std::nullopt);
    ASSERT_TRUE(pos->shift() && pos->shift()->isOpen());
    settle();
    // The button now offers to close the shift, which shows that the screen knows of the open
    // shift before payment is pressed.
    EXPECT_EQ(find<QPushButton>(QStringLiteral("shiftButton"))->text(), QStringLiteral("إغلاق الوردية"));
    click(QStringLiteral("paymentButton"));
    auto *overlay = WindowOverlay::of(window.get());
    // The dialog may open only after the click has returned, so the overlay is polled before its
    // last entry is read.
    ASSERT_TRUE(waitUntil([&] { return !overlay->openDialogs().isEmpty(); }, kSlowMachineMs));
    EXPECT_EQ(overlay->openDialogs().last()->objectName(), QStringLiteral("checkoutPage"));
}

TEST_F(InvoicePaneTest, PaymentWithoutAnOpenShiftOpensTheOpenShiftDialog)
{
    open();
    cart()->add(product(QStringLiteral("prd-003")));
    settle();
    // Makes sure of the starting point: with a shift already open, the same click would lead to
    // the checkout.
    ASSERT_FALSE(pos->shift() && pos->shift()->isOpen());
    click(QStringLiteral("paymentButton"));
    auto *overlay = WindowOverlay::of(window.get());
    ASSERT_TRUE(waitUntil([&] { return !overlay->openDialogs().isEmpty(); }, kSlowMachineMs));
    // Without a shift the payment button stays usable and leads to opening one first.
    EXPECT_EQ(overlay->openDialogs().last()->objectName(), QStringLiteral("openShiftDialog"));
}
