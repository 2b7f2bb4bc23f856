/*
 * Pins down the cart's arithmetic and line handling: rounding, tax added to or contained in
 * prices, discounts, wallet cover, merging, stock caps and change signals. The helpers build
 * products, wallets and one worked cart, and tables of cases run the same steps with different
 * settings. Lines are addressed by keys l0, l1 and so on, handed out in order of adding, so the
 * order of calls in a test decides which line a key means.
 */
#include "state/cart_state.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <limits>

using namespace tamrik;

namespace {

// Calls that leave out the rate get 15, the same as a new cart's own rate, so they produce no
// mixed rates.
Product product(const QString &id, double price, double rate = 15, std::optional<QString> category = {})
{
    Product p;
    p.id = id;
    p.name = QStringLiteral("P-") + id;
    p.sellingPrice = price;
    p.taxRate = rate;
    p.categoryId = std::move(category);
    return p;
}

// Leaving out the categories gives a wallet that covers every line, as an empty list also does.
MembershipWallet wallet(double balance, std::optional<QStringList> categories = {})
{
    MembershipWallet w;
    w.id = QStringLiteral("m1");
    w.walletBalance = balance;
    w.categoryIds = std::move(categories);
    return w;
}

// The worked example: A = 3 × 10.00 less 1.00 (category c1), B = 2 × 4.99 (c2), overall discount 2.00.
void fillWorkedExample(CartState &cart)
{
    const Product a = product(QStringLiteral("a"), 10.00, 15, QStringLiteral("c1"));
    const Product b = product(QStringLiteral("b"), 4.99, 15, QStringLiteral("c2"));
    cart.add(a);
    cart.add(a);
    cart.add(a);
    // Set after the third add, because a discounted line takes no more merges and a later add
    // would open a second line. A now stands at 30.00 - 1.00 = 29.00, and B brings 9.98, together
    // 38.98.
    cart.setLineDiscount(QStringLiteral("l0"), 1.00);
    cart.add(b);
    cart.add(b);
    cart.setOverallDiscount(2.00);
}

} // namespace

TEST(CartStateRounding, CartNudgeAndWalletRoundingDiffer)
{
    // 1.005 is stored as a double slightly below that value, so plain rounding to cents would give
    // 1.00; the nudge lifts it to 1.01.
    EXPECT_DOUBLE_EQ(CartState::_r2(1.005), 1.01);
    EXPECT_DOUBLE_EQ(CartState::_r2(8.325), 8.33);
    EXPECT_DOUBLE_EQ(CartState::_r2(2.5 / 100), 0.03); // a half cent goes away from zero

    // A wallet share of exactly 1.005 rounds without the nudge to 1.00.
    CartState cart;
    // With no tax the total is just the rounded price, so only the rounding is under test.
    cart.setTaxRate(0);
    cart.addManual(QStringLiteral("x"), 1.005);
    cart.setMembership(wallet(100));
    EXPECT_DOUBLE_EQ(cart.total(), 1.01);
    // The balance of 1.005 is now below the total of 1.01, so it sets the covered amount and shows
    // the wallet's own rounding.
    cart.setMembership(wallet(1.005));
    EXPECT_DOUBLE_EQ(cart.walletCovered(), 1.00);
}

// Expected figures for the worked cart in one tax mode. The three wallet fields give the covered
// amount for a wallet limited to c1 with 50 or 20 on it, and for an unlimited one with 100.
struct WorkedCase {
    bool inclusive;
    double netItemsSubtotal; // subtotal
    double tax;
    double total;
    double walletC1Balance50;
    double walletC1Balance20;
    double walletAnyBalance100;
};

class CartWorkedExample : public ::testing::TestWithParam<WorkedCase>
{
};

TEST_P(CartWorkedExample, TotalsAndWalletShares)
{
    const WorkedCase c = GetParam();
    CartState cart;
    cart.setTaxInclusive(c.inclusive);
    fillWorkedExample(cart);

    // This sum is the same in both modes: it uses the prices as entered, before the overall
    // discount and before any contained tax is taken out.
    EXPECT_NEAR(cart.itemsSubtotal(), 38.98, 1e-9);
    EXPECT_DOUBLE_EQ(cart.overallDiscount(), 2.00);
    EXPECT_NEAR(cart.subtotal(), c.netItemsSubtotal, 1e-9);
    EXPECT_DOUBLE_EQ(cart.taxAmount(), c.tax);
    EXPECT_DOUBLE_EQ(cart.total(), c.total);

    EXPECT_DOUBLE_EQ(cart.walletCovered(), 0); // no wallet
    cart.setMembership(wallet(50, QStringList{QStringLiteral("c1")}));
    // The wallet pays only its category's share of the total: 29.00 / 38.98 * 42.53 = 31.64 with
    // tax added, and 29.00 / 38.98 * 36.98 = 27.51 with tax contained. A smaller balance, such as
    // 20, caps it.
    EXPECT_DOUBLE_EQ(cart.walletCovered(), c.walletC1Balance50);
    cart.setMembership(wallet(20, QStringList{QStringLiteral("c1")}));
    EXPECT_DOUBLE_EQ(cart.walletCovered(), c.walletC1Balance20);
    cart.setMembership(wallet(100));
    EXPECT_DOUBLE_EQ(cart.walletCovered(), c.walletAnyBalance100);
    cart.setMembership(wallet(100, QStringList{}));
    EXPECT_DOUBLE_EQ(cart.walletCovered(), c.walletAnyBalance100); // an empty list covers everything
    cart.setMembership(wallet(0));
    EXPECT_DOUBLE_EQ(cart.walletCovered(), 0);
}

// Tax added: 38.98 - 2.00 = 36.98, tax 5.547 rounds to 5.55, total 42.53. Tax contained: units of
// 8.70 and 4.34 give 26.10 + 8.68, less the discounts at 0.87 and 1.74, so 32.17; the total stays
// 36.98 and the tax is the 4.81 between them.
INSTANTIATE_TEST_SUITE_P(Pricing, CartWorkedExample,
                         ::testing::Values(WorkedCase{false, 36.98, 5.55, 42.53, 31.64, 20.00, 42.53},
                                           WorkedCase{true, 32.17, 4.81, 36.98, 27.51, 20.00, 36.98}));

TEST(CartStatePricing, InclusiveRoundsPerUnitBeforeMultiplying)
{
    // 3 × 0.10 incl. 15 %: per-unit rounding gives 3 × 0.09 = 0.27; rounding the whole line would give 0.26.
    CartState cart;
    cart.setTaxInclusive(true);
    const Product p = product(QStringLiteral("p"), 0.10);
    cart.add(p);
    cart.add(p);
    cart.add(p);
    EXPECT_NEAR(cart.subtotal(), 0.27, 1e-9);
    // The tax is what remains of 0.30 after the net 0.27. Taking 15 % of 0.27 would round to 0.04
    // and the parts would no longer add up to the price paid.
    EXPECT_DOUBLE_EQ(cart.taxAmount(), 0.03);
    EXPECT_DOUBLE_EQ(cart.total(), 0.30);
}

TEST(CartStatePricing, EmptyCart)
{
    CartState cart;
    EXPECT_TRUE(cart.isEmpty());
    for (double v : {cart.itemsSubtotal(), cart.subtotal(), cart.taxAmount(), cart.total(), cart.walletCovered()})
        EXPECT_EQ(v, 0);
    EXPECT_FALSE(cart.rateMixed());
    // With no lines to take a rate from, the cart's own rate is reported, which is 15 by default.
    EXPECT_EQ(cart.taxRateEffective(), 15);
}

struct RateCase {
    // Becomes the test's name suffix, so it must be unique and use only letters and digits.
    const char *name;
    double cartRate;
    bool inclusive;
    std::vector<double> productRates; // one product line each
    bool manualLine;
    bool mixed;
    // The one rate that applies to the lines, or the cart's rate when the lines disagree.
    double effective;
    double tax; // every line priced 100.00
};

class CartRates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(CartRates, EffectiveRateMixingAndTax)
{
    const RateCase c = GetParam();
    CartState cart;
    cart.setTaxRate(c.cartRate);
    cart.setTaxInclusive(c.inclusive);
    int i = 0;
    // Each product gets its own id, so two with the same price and rate stay separate lines
    // instead of merging.
    for (double rate : c.productRates)
        cart.add(product(QString::number(i++), 100, rate));
    if (c.manualLine)
        cart.addManual(QStringLiteral("manual"), 100);
    EXPECT_EQ(cart.rateMixed(), c.mixed);
    EXPECT_EQ(cart.taxRateEffective(), c.effective);
    EXPECT_DOUBLE_EQ(cart.taxAmount(), c.tax);
}

// Mixed rates tax every line at the cart's rate: 200.00 at 15 % is 30, not 5 + 15. A manual line
// counts at the cart's rate, so it mixes with a product at 5. Two products at 5 agree and give 10.
// A cart rate of 0 switches tax off whatever the products say. Contained tax on 100.00 is 100 -
// 86.96 = 13.04.
INSTANTIATE_TEST_SUITE_P(Pricing, CartRates,
                         ::testing::Values(RateCase{"zeroCartRateNeverTaxes", 0, false, {5, 15}, false, false, 0, 0},
                                           RateCase{"fiveAndFifteenMixed", 15, false, {5, 15}, false, true, 15, 30},
                                           RateCase{"manualBesideFiveMixed", 15, false, {5}, true, true, 15, 30},
                                           RateCase{"allFiveTaxedAtFive", 15, false, {5, 5}, false, false, 5, 10},
                                           RateCase{
                                               "inclusiveRateZeroPricesExclusive", 15, true, {0}, false, false, 0, 0},
                                           RateCase{"inclusiveFifteen", 15, true, {15}, false, false, 15, 13.04}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CartStateLines, MergesOnlyIntoUntouchedEqualLines)
{
    CartState cart;
    const Product p = product(QStringLiteral("p"), 5);
    cart.add(p);
    cart.add(p);
    ASSERT_EQ(cart.lines().size(), 1);
    EXPECT_EQ(cart.lines().at(0).quantity, 2);
    EXPECT_EQ(cart.lastAddedKey(), QStringLiteral("l0"));

    // Each change below makes the next add append a new line instead of merging.
    cart.setLineDiscount(QStringLiteral("l0"), 1);
    cart.add(p);
    ASSERT_EQ(cart.lines().size(), 2);
    EXPECT_EQ(cart.lastAddedKey(), QStringLiteral("l1"));
    // Changing the price also ends merging, so the next add opens l2 at the catalog price of 5.
    cart.setUnitPrice(QStringLiteral("l1"), 6);
    cart.add(p);
    ASSERT_EQ(cart.lines().size(), 3);
    Product repriced = p;
    repriced.sellingPrice = 7; // the catalog price changed: line l2 at 5 no longer matches
    cart.add(repriced);
    ASSERT_EQ(cart.lines().size(), 4);
    cart.addModified(p, QStringLiteral("Large"), 5);
    cart.add(p); // merges into l2 (5.00, no notes), not into the modified line
    EXPECT_EQ(cart.lines().size(), 5);
    EXPECT_EQ(cart.lines().at(2).quantity, 2);
    // Counts the product over all five lines, whatever their price or notes: 2 + 1 + 2 + 1 + 1 =
    // 7.
    EXPECT_EQ(cart.qtyInCart(QStringLiteral("p")), 7);
}

TEST(CartStateLines, StockCapOnAddMergeAndSetQuantity)
{
    CartState cart;
    double cap = 3;
    // The lambda captures cap by reference, so each later assignment to cap changes the stock the
    // cart sees on its next call.
    cart.setSellableCap([&](const Product &) { return cap; });
    QSignalSpy spy(&cart, &CartState::changed);
    const Product p = product(QStringLiteral("p"), 5);

    cart.addModified(p, QStringLiteral("Hot"), 5); // l0
    cart.setQuantity(QStringLiteral("l0"), 2);
    cart.add(p); // l1: room 3 - 2 = 1
    ASSERT_EQ(cart.lines().size(), 2);
    EXPECT_EQ(cart.lines().at(1).quantity, 1);

    cap = 2;
    // Leaves l0 with 2 pieces, which uses up the whole cap of 2 although l0 itself can't take the
    // merge: stock is shared by all lines of a product.
    cart.remove(QStringLiteral("l1"));
    spy.clear();
    cart.add(p); // room 0: refused, silently, but key l2 is used up
    EXPECT_EQ(cart.lines().size(), 1);
    EXPECT_EQ(spy.count(), 0);
    cart.setQuantity(QStringLiteral("l0"), 1);
    cart.add(p);
    EXPECT_EQ(cart.lines().at(1).key, QStringLiteral("l3"));

    // A merge lowers a line to what stock allows, and never below 1.
    cart.remove(QStringLiteral("l0"));
    // Lifts the limit so that the line can reach 5, more than the later cap of 3; the next add
    // then has to lower it rather than raise it.
    cap = std::numeric_limits<double>::infinity();
    cart.setQuantity(QStringLiteral("l3"), 5);
    cap = 3;
    cart.add(p);
    EXPECT_EQ(cart.lines().at(0).quantity, 3);
    cap = 0;
    cart.add(p);
    EXPECT_EQ(cart.lines().at(0).quantity, 1);

    // setQuantity: capped to the room, or the request itself when no room is left.
    cap = 4;
    cart.setQuantity(QStringLiteral("l3"), 10);
    EXPECT_EQ(cart.lines().at(0).quantity, 4);
    cap = 0;
    cart.setQuantity(QStringLiteral("l3"), 7);
    EXPECT_EQ(cart.lines().at(0).quantity, 7);
    cap = std::numeric_limits<double>::quiet_NaN(); // not a number: no cap
    cart.setQuantity(QStringLiteral("l3"), 9);
    EXPECT_EQ(cart.lines().at(0).quantity, 9);
    cap = 2.5; // fractional stock gives a fractional first quantity
    cart.clear();
    cart.add(p);
    // Three adds ask for 3 pieces in all, and the cap holds the line at 2.5 without rounding to a
    // whole number.
    cart.add(p);
    cart.add(p);
    EXPECT_EQ(cart.lines().at(0).quantity, 2.5);

    // A quantity of 0 removes the line. The key is read from the cart because clear() doesn't
    // restart the numbering.
    cart.setQuantity(cart.lines().at(0).key, 0);
    EXPECT_TRUE(cart.isEmpty());
}

TEST(CartStateLines, ClampsAndClearKeepsTicketSettings)
{
    CartState cart;
    cart.setTaxRate(5);
    cart.setTaxInclusive(true);
    const Product p = product(QStringLiteral("p"), 10);
    cart.add(p);
    cart.add(p);
    cart.setUnitPrice(QStringLiteral("l0"), -4);
    EXPECT_EQ(cart.lines().at(0).unitPrice, 0);
    // The price goes back to 10 first, since a line discount is limited to quantity times price:
    // 500 becomes 2 * 10 = 20, and at price 0 nothing would be left to discount.
    cart.setUnitPrice(QStringLiteral("l0"), 10);
    cart.setLineDiscount(QStringLiteral("l0"), 500);
    EXPECT_EQ(cart.lines().at(0).discount, 20);
    cart.setLineDiscount(QStringLiteral("l0"), -1);
    EXPECT_EQ(cart.lines().at(0).discount, 0);

    cart.setOverallDiscount(-5);
    EXPECT_EQ(cart.overallDiscount(), 0);
    cart.addManual(QStringLiteral("m"), 30);
    cart.setOverallDiscount(1000);
    // The limit is the sum of the items, 20 for l0 plus 30 for the manual line.
    EXPECT_EQ(cart.overallDiscount(), 50);
    cart.remove(QStringLiteral("l1"));
    EXPECT_EQ(cart.overallDiscount(), 20); // follows the smaller subtotal

    Customer c;
    c.id = QStringLiteral("c");
    cart.setCustomer(c);
    cart.setMembership(wallet(10));
    cart.setCustomer(c); // the same customer again still drops the wallet
    EXPECT_FALSE(cart.membership());
    // Set again so that clear() has a wallet to drop.
    cart.setMembership(wallet(10));

    cart.clear();
    EXPECT_TRUE(cart.isEmpty());
    EXPECT_EQ(cart.overallDiscount(), 0);
    EXPECT_FALSE(cart.customer());
    EXPECT_FALSE(cart.membership());
    EXPECT_EQ(cart.taxRate(), 5);
    EXPECT_TRUE(cart.taxInclusive());
    // clear() keeps the last key and the key counter, so a key held from the old ticket can't
    // match a line of the new one.
    EXPECT_EQ(cart.lastAddedKey(), QStringLiteral("l1"));
    cart.add(p);
    EXPECT_EQ(cart.lines().at(0).key, QStringLiteral("l2"));
}

TEST(CartStateLines, LinesIsASnapshot)
{
    CartState cart;
    cart.add(product(QStringLiteral("p"), 1));
    // A copy of the list, which must keep its single line while the cart grows and l0 changes.
    const QList<CartLine> before = cart.lines();
    cart.add(product(QStringLiteral("q"), 1));
    cart.setQuantity(QStringLiteral("l0"), 4);
    EXPECT_EQ(before.size(), 1);
    EXPECT_EQ(cart.lines().size(), 2);
}

TEST(CartStateNotifications, OnlyOnRealChanges)
{
    // One call on the shared cart and the number of change signals it must send; what is printed
    // when the count is wrong.
    struct Step {
        const char *what;
        std::function<void(CartState &)> op;
        int notifications;
    };
    // The steps run in order on one cart and lean on each other: setQuantity needs the l0 made by
    // the first add, and the "same" steps need the default rate of 15 and tax not contained.
    // Removing an unknown key or setting an unchanged overall discount still signals, while edits
    // of an unknown key don't.
    const std::vector<Step> steps = {
        {"add", [](CartState &c) { c.add(product(QStringLiteral("p"), 1)); }, 1},
        {"setQuantity unknown key", [](CartState &c) { c.setQuantity(QStringLiteral("zz"), 2); }, 0},
        {"setUnitPrice unknown key", [](CartState &c) { c.setUnitPrice(QStringLiteral("zz"), 2); }, 0},
        {"setLineDiscount unknown key", [](CartState &c) { c.setLineDiscount(QStringLiteral("zz"), 2); }, 0},
        {"setQuantity", [](CartState &c) { c.setQuantity(QStringLiteral("l0"), 2); }, 1},
        {"remove unknown key", [](CartState &c) { c.remove(QStringLiteral("zz")); }, 1},
        {"setTaxRate same", [](CartState &c) { c.setTaxRate(15); }, 0},
        {"setTaxRate other", [](CartState &c) { c.setTaxRate(5); }, 1},
        {"setTaxInclusive same", [](CartState &c) { c.setTaxInclusive(false); }, 0},
        {"setTaxInclusive other", [](CartState &c) { c.setTaxInclusive(true); }, 1},
        {"setOverallDiscount", [](CartState &c) { c.setOverallDiscount(0); }, 1},
        {"setMembership none", [](CartState &c) { c.setMembership(std::nullopt); }, 1},
        {"setCustomer none", [](CartState &c) { c.setCustomer(std::nullopt); }, 1},
        {"addManual", [](CartState &c) { c.addManual(QStringLiteral("m"), 1); }, 1},
        {"clear", [](CartState &c) { c.clear(); }, 1},
    };
    CartState cart;
    QSignalSpy spy(&cart, &CartState::changed);
    for (const Step &step : steps) {
        // Cleared before each step, so the count belongs to that step alone.
        spy.clear();
        step.op(cart);
        EXPECT_EQ(spy.count(), step.notifications) << step.what;
    }
    // After dispose() the cart can still be called, but changes no longer send a signal.
    cart.dispose();
    spy.clear();
    cart.addManual(QStringLiteral("m"), 1);
    EXPECT_EQ(spy.count(), 0);
}
