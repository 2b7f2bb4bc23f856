/*
 * Checks the formatters that turn typed digits into ASCII ones. WesternDigitsFormatter keeps only
 * digits and, if allowed, the first point; AsciiDigitsFormatter leaves other characters in place.
 * Both are first called directly with a TextEditingValue, where selection and composing range
 * count as well as the text, and then through attachFormatter on a real QLineEdit.
 */
#include "core/digit_formatters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TextEditingValue typed(const char *text, int base, int extent, TextRange composing = {})
{
    return {QString::fromUtf8(text), {base, extent}, composing};
}

// What an Arabic keyboard sends: key events that carry only their text.
void typeInto(QWidget *w, const QString &text)
{
    // One event per character makes the formatter run on each intermediate text, as it would for a
    // user. The key code is 0, so the widget has only the text to go by.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

struct WesternCase {
    const char *input;
    bool allowDecimal;
    const char *expected;
    int cursorIn;
    int cursorOut;
};

class WesternDigits : public ::testing::TestWithParam<WesternCase>
{
};

TEST_P(WesternDigits, KeepsDigitsAndTheFirstPoint)
{
    const WesternCase &c = GetParam();
    const WesternDigitsFormatter formatter(c.allowDecimal);
    // A composing range is passed in so that its absence afterwards shows the formatter cleared
    // it.
    const TextEditingValue out = formatter.formatEditUpdate({}, typed(c.input, c.cursorIn, c.cursorIn, {0, 1}));
    EXPECT_EQ(out.text, QString::fromUtf8(c.expected));
    EXPECT_EQ(out.selection, TextSelection::collapsed(c.cursorOut));
    EXPECT_FALSE(out.composing.isValid());
}

// The cursor keeps its offset, limited to the new length: "1.2.3" with the cursor at 5 becomes
// "1.23" with it at 4, while 1 in "1x2" stays 1.
INSTANTIATE_TEST_SUITE_P(Cases, WesternDigits,
                         ::testing::Values(WesternCase{"١٢٫٥", true, "12.5", 4, 4},
                                           WesternCase{"1.2.3", true, "1.23", 5, 4}, WesternCase{"-3", true, "3", 2, 1},
                                           WesternCase{"12a", true, "12", 3, 2},
                                           WesternCase{"12.5", false, "125", 4, 3},
                                           WesternCase{"1x2", false, "12", 1, 1},    // cursor inside stays
                                           WesternCase{"1x2", false, "12", -1, 2})); // negative: at the end

TEST(DigitFormatters, UnchangedInputComesBackWhole)
{
    // When no character changes, selection and composing range must survive too, or input in
    // progress would be disturbed.
    const TextEditingValue value = typed(".5", 0, 2, {0, 2});
    EXPECT_EQ(WesternDigitsFormatter(true).formatEditUpdate({}, value), value);
    const TextEditingValue text = typed("user@shop", 2, 5, {1, 3});
    EXPECT_EQ(AsciiDigitsFormatter().formatEditUpdate({}, text), text);
}

TEST(DigitFormatters, AsciiKeepsOtherCharactersAndClampsTheSelection)
{
    // Three characters shrink to two, so the selection 1 to 3 becomes 1 to 2: the base still fits
    // and only the extent is cut back.
    const TextEditingValue out = AsciiDigitsFormatter().formatEditUpdate({}, typed("٣٬٤", 1, 3, {0, 3}));
    EXPECT_EQ(out.text, QStringLiteral("34"));
    EXPECT_EQ(out.selection, (TextSelection{1, 2}));
    EXPECT_FALSE(out.composing.isValid());

    EXPECT_EQ(AsciiDigitsFormatter().formatEditUpdate({}, typed("a١-b", 4, 4)).text, QStringLiteral("a1-b"));
}

TEST(DigitFormatters, LineEditAdapterRewritesTypedAndSetText)
{
    QLineEdit amount;
    attachFormatter(&amount, std::make_shared<WesternDigitsFormatter>(true));
    amount.show();
    amount.setFocus();
    // The letter and the second point are dropped as they arrive, and the 7 still lands behind the
    // 5, which gives "12.57" with the cursor at its end.
    typeInto(&amount, QString::fromUtf8("١٢a٫٥.٧"));
    EXPECT_EQ(amount.text(), QStringLiteral("12.57"));
    EXPECT_EQ(amount.cursorPosition(), 5);

    // Text set by the program takes the same path as typed text.
    amount.setText(QStringLiteral("٩.٩.٩"));
    EXPECT_EQ(amount.text(), QStringLiteral("9.99"));

    QLineEdit login;
    attachFormatter(&login, std::make_shared<AsciiDigitsFormatter>());
    login.setText(QString::fromUtf8("كاشير٠١"));
    EXPECT_EQ(login.text(), QString::fromUtf8("كاشير01"));
}

} // namespace
} // namespace tamrik
