/*
 * Checks how amounts are rounded and turned into text, using tables of inputs and expected
 * results. The cart's rounding, which nudges the value first, is compared with the checkout's,
 * which does not. The text tests then cover grouping, currency, sign, values that are not finite,
 * and the direction a label would take from the text. Direction marks are stripped before shown
 * texts are compared, so those checks concern the visible characters.
 */
#include "core/money.h"

#include "support/ui_helpers.h"

#include <QLocale>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {
struct RoundCase {
    double in;
    double cart;     // round(x*100 + 1e-9)/100
    double checkout; // round(x*100)/100
};
} // namespace

TEST(Money, Rounding)
{
    // For 1.005 the product with 100 is 100.49999999999999: checkout rounds it to 100 and gives
    // 1.00, while the added 1e-9 carries the cart past the half to 101 and 1.01.
    const RoundCase cases[] = {
        {1.005, 1.01, 1.00}, // held as 1.00499999..., the nudge lifts it
        {1.255, 1.26, 1.25}, // same
        {0.125, 0.13, 0.13}, // exact half: away from zero
        {10.0, 10.0, 10.0},           {0.0, 0.0, 0.0},        {3.3333, 3.33, 3.33}, {1.2349999, 1.23, 1.23},
        {115.0 * 0.15, 17.25, 17.25}, {-0.125, -0.13, -0.13}, // halves away from zero on the negative side too
        {-1.005, -1.01, -1.00},                               // the cart mirrors its nudge for negatives
        {-2.5, -2.5, -2.5},
    };
    for (const RoundCase &c : cases) {
        SCOPED_TRACE(c.in);
        // Compared within a few units in the last place, because hundredths such as 17.25 * 100 /
        // 100 go through binary arithmetic.
        EXPECT_DOUBLE_EQ(roundMoneyCart(c.in), c.cart);
        EXPECT_DOUBLE_EQ(roundMoney(c.in), c.checkout);
    }
}

TEST(Money, NonZeroOnlyAboveThreshold)
{
    // The limit itself is excluded, and negatives do not count whatever their size. NaN belongs
    // with the refused values, as any ordered comparison with it is false.
    const std::pair<double, bool> cases[] = {
        {0.0, false},  {0.009, false}, {0.0090001, true}, {0.01, true},          {5.0, true},
        {-0.5, false}, {-0.01, false}, {1e-12, false},    {std::nan(""), false},
    };
    for (const auto &[x, expected] : cases)
        EXPECT_EQ(isNonZeroAmount(x), expected) << x;
}

TEST(Money, Formats)
{
    struct Case {
        double in;
        const char *grouped;
        const char *plain;
    };
    // The 1.005 row ties the text to the cart's rounding, as the checkout's would print 1.00. In
    // the 999.999 row the carry has to reach a new group: 1,000.00.
    const Case cases[] = {
        {0, "0.00", "0.00"},
        {5, "5.00", "5.00"},
        {1234.5, "1,234.50", "1234.50"},
        {999.999, "1,000.00", "1000.00"},
        {1234567.891, "1,234,567.89", "1234567.89"},
        {100, "100.00", "100.00"},
        {1.005, "1.01", "1.01"},
        {-2, "-2.00", "-2.00"},
        {-1234.5, "-1,234.50", "-1234.50"},
        {1500, "1,500.00", "1500.00"},
        {1250.5, "1,250.50", "1250.50"},
        {-0.01, "-0.01", "-0.01"}, // a shortage keeps its sign
        {-12.5, "-12.50", "-12.50"},
        {-0.001, "0.00", "0.00"}, // no "-0.00"
        {std::numeric_limits<double>::quiet_NaN(), "0.00", "0.00"},
        {std::numeric_limits<double>::infinity(), "0.00", "0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(formatMoney(c.in), QString::fromLatin1(c.grouped));
        EXPECT_EQ(formatMoneyPlain(c.in), QString::fromLatin1(c.plain));
        EXPECT_EQ(formatMoneyWithCurrency(c.in), QString::fromLatin1(c.grouped) + QStringLiteral(" ر.س"));
        for (const bool english : {true, false}) {
            // Shown: the same reading in both languages, marks aside (their drawing is the screens' tests').
            EXPECT_EQ(test::withoutBidiMarks(moneyText(c.in, english)), formatMoneyWithCurrency(c.in));
            EXPECT_EQ(test::withoutBidiMarks(moneyPlainText(c.in, english)),
                      QString::fromLatin1(c.plain) + QStringLiteral(" ر.س"));
        }
    }
}

TEST(Money, DigitsStayLatinUnderArabicLocale)
{
    // A default-built QLocale is a copy of the current default. That default is process-wide, so
    // it has to be put back or later tests would run in Arabic.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    EXPECT_EQ(formatMoneyWithCurrency(1234.5), QStringLiteral("1,234.50 ر.س"));
    QLocale::setDefault(previous);
}

TEST(Money, AnAmountAloneInALabelTakesTheLanguagesDirection)
{
    // A label lays out and aligns its text by the text's own direction.
    for (const double x : {12.0, -5.5}) {
        // Digits and the minus have no strong direction and the currency letters are Arabic, so
        // the English text reads left to right only if something left-to-right comes before them.
        EXPECT_FALSE(moneyText(x, true).isRightToLeft()) << x;
        EXPECT_TRUE(moneyText(x, false).isRightToLeft()) << x;
        EXPECT_FALSE(moneyPlainText(x, true).isRightToLeft()) << x;
        EXPECT_TRUE(moneyPlainText(x, false).isRightToLeft()) << x;
    }
}

TEST(Money, AChangeOfPriceCarriesItsSign)
{
    // The sign follows the rounded amount: -0.001 becomes zero and loses its minus, and zero gets
    // no plus.
    const std::pair<double, const char *> cases[] = {
        {2, "+2.00 ر.س"}, {-1.5, "-1.50 ر.س"}, {0, "0.00 ر.س"}, {-0.001, "0.00 ر.س"}, {1234.5, "+1,234.50 ر.س"}};
    for (const auto &[x, shown] : cases)
        EXPECT_EQ(test::withoutBidiMarks(moneyDeltaText(x, false)), QString::fromUtf8(shown)) << x;
}
