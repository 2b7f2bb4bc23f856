/*
 * Runs the checkout summary once in English and once in Arabic, with the window laid out in the
 * matching direction. One set of figures goes to the widget, the window is shown, and each value
 * label is found by its object name and compared with moneyText. Rows with a negative amount are
 * also checked as they are drawn.
 */
#include "screens/cashier/checkout/checkout_summary.h"

#include "core/money.h"
#include "screens/cashier/checkout/checkout_figures.h"
#include "support/drawn_text.h"
#include "support/pos_controller_fixture.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

// Every amount of the summary reads as money does everywhere in the language shown; a deduction's minus
// stands at the left of its digits, touching them.
class CheckoutSummaryMoney : public ::testing::TestWithParam<const char *>
{
};

TEST_P(CheckoutSummaryMoney, EveryAmountIsMoneyAndDeductionsReadAsNegatives)
{
    // The view compares characters; comparing the raw pointers would compare addresses.
    const bool english = QByteArrayView(GetParam()) == "en";
    const test::LanguageScope language{QString::fromLatin1(GetParam())};
    QWidget window;
    window.setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
    window.resize(420, 480);
    auto *summary = new CheckoutSummary(&window);
    summary->setGeometry(window.rect());
    CheckoutFigures f;
    // The figures agree: 120 - 37 = 83, 15% of 83 is 12.45, and the total is 95.45. Less 21.85
    // covered, 73.60 is due, so 80 paid leaves 6.40.
    f.subtotal = 120;
    f.discount = 37;
    f.taxRate = 15;
    f.tax = 12.45;
    f.hasLines = true;
    f.amounts.total = 95.45;
    f.amounts.covered = 21.85;
    f.amounts.paid = 80;
    f.amounts.change = 6.4;
    summary->showFigures(f);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const std::vector<std::pair<const char *, double>> rows = {
        {"subtotal", 120},  {"discount", -37}, {"tax", 12.45},  {"total", 95.45},
        {"wallet", -21.85}, {"paid", 80},      {"change", 6.4},
    };
    for (const auto &[row, amount] : rows) {
        SCOPED_TRACE(row);
        auto *value = summary->findChild<QLabel *>(QStringLiteral("sumValue_") + QLatin1String(row));
        ASSERT_NE(value, nullptr);
        ASSERT_TRUE(value->isVisible());
        EXPECT_EQ(value->text(), moneyText(amount, english));
        // Discount and covered go in positive and must come out negative. text() keeps logical
        // order, so only the drawn line shows where right-to-left layout puts the minus.
        if (amount < 0) {
            const QString drawn = test::drawnLines(value);
            const QString digits = formatMoney(-amount);
            EXPECT_TRUE(drawn.contains(QLatin1Char('-') + digits)) << drawn.toStdString();
            EXPECT_FALSE(drawn.contains(digits + QStringLiteral(" -"))) << drawn.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CheckoutSummaryMoney, ::testing::Values("en", "ar"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
