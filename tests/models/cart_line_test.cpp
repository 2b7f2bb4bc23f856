/*
 * Checks how cart lines are built from a product or ad hoc, how their discount is limited, and how
 * payment methods map to wire names and labels. Labels depend on the process-wide language, which
 * the test sets through scopes that restore it.
 */
#include "json_util.h"
#include "models/cart_line.h"
#include "models/pay_method.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TEST(CartLine, FactoriesAndEffectiveDiscount)
{
    Product p;
    p.id = QStringLiteral("p1");
    p.name = QStringLiteral("Latte");
    p.sellingPrice = 10;
    p.taxRate = 5;
    CartLine line = CartLine::fromProduct(p, QStringLiteral("l1"));
    EXPECT_EQ(line.product, p);
    EXPECT_EQ(line.name, QStringLiteral("Latte"));
    EXPECT_DOUBLE_EQ(line.quantity, 1);
    EXPECT_DOUBLE_EQ(line.unitPrice, 10);
    EXPECT_DOUBLE_EQ(line.taxRate, 5);
    EXPECT_EQ(line.notes, QString());

    line.quantity = 2;
    // The line is worth 2 * 10 = 20, so a discount of 25 is cut to 20 and -5 is raised to 0.
    for (const auto &[discount, effective] : {std::pair{25.0, 20.0}, {-5.0, 0.0}, {7.5, 7.5}, {20.0, 20.0}}) {
        line.discount = discount;
        EXPECT_DOUBLE_EQ(line.effectiveDiscount(), effective) << discount;
    }

    const CartLine manual = CartLine::adHoc(QStringLiteral("l2"), QStringLiteral("Service"), 40);
    EXPECT_FALSE(manual.product.has_value());
    EXPECT_DOUBLE_EQ(manual.taxRate, 15);
    EXPECT_DOUBLE_EQ(manual.quantity, 1);
    EXPECT_DOUBLE_EQ(manual.discount, 0);
}

TEST(PayMethod, WireNamesAndLabels)
{
    // The three lists run parallel to PayMethodX::values, so a change of its order must be
    // repeated here.
    const QStringList wire{"cash", "card", "mixed", "bank_transfer", "credit"};
    const QStringList english{"Cash", "Card", "Cash & card", "Bank transfer", "Credit"};
    const QStringList arabic{"نقدي", "بطاقة", "نقدي وبطاقة", "تحويل بنكي", "آجل"};
    for (int i = 0; i < 5; ++i) {
        const PayMethod m = PayMethodX::values[i];
        EXPECT_EQ(PayMethodX::wireName(m), wire[i]);
        EXPECT_EQ(PayMethodX::fromWireName(wire[i]), m);
        {
            // The inner block ends this scope before the English one starts; with no language set,
            // labels are Arabic.
            test::LanguageScope none(nullptr);
            EXPECT_EQ(PayMethodX::label(m), arabic[i]);
        }
        test::LanguageScope en("en");
        EXPECT_EQ(PayMethodX::label(m), english[i]);
    }
    EXPECT_FALSE(PayMethodX::fromWireName(QStringLiteral("bankTransfer")).has_value());
}

} // namespace
} // namespace tamrik
