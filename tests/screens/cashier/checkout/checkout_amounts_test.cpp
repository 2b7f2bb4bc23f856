// The checkout's money rules, its options for the controller, its custom field values and its error text,
// without widgets.
#include "screens/cashier/checkout/checkout_amounts.h"
#include "screens/cashier/checkout/checkout_figures.h"
#include "screens/cashier/checkout/checkout_request.h"
#include "screens/cashier/checkout/checkout_sale_values.h"
#include "state/cart_state.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tamrik;

namespace {

// Checks the checkout's money rules by calling them directly with literal inputs and exact
// expected results. A CheckoutEntry holds what was chosen and typed; CheckoutAmounts::compute
// turns it, with a total and a wallet share, into due, paid, remaining, change and card.
// CheckoutFigures::of takes the same entry with a CartState and answers canIssue, while
// checkoutOptionsFor combines cart, choices and computed amounts into the controller's arguments.
// CheckoutSaleValues is tested apart from the money. Nothing is shared between tests, but inside
// one the cart and entry are changed step by step, so its statements depend on their order.
struct AmountCase {
    const char *name;
    double total;
    double covered;
    PayMethod method;
    // nullptr and "" mean different things: nullptr leaves the entry unedited, so the amount is
    // automatic, while "" is a field that was typed in and emptied, which counts as 0.
    const char *paid; // nullptr: never typed
    // Counts in the mixed rows; the other methods leave it empty.
    const char *cash;
    bool customer;
    // Filled by position, and neighbours share one type, so two swapped numbers still compile. The
    // mixedPartCash row reads due 115, paid 115, remaining 0, change 0, card 65.
    double expectDue, expectPaid, expectRemaining, expectChange, expectCard;
    // True in the rows where something remains unpaid and no customer is there to owe it.
    bool expectNeeded;
};

} // namespace

TEST(CheckoutAmounts, RulesForEveryMethod)
{
    using PM = PayMethod;
    // The last rows fix the rounding. Against a due of 100, a typed 99.994 is 99.99 in cents and
    // leaves 0.01, while 99.995 becomes 100.00 and leaves nothing; paid itself keeps the typed
    // value in both. The mixed row with "999" shows that the paid text has no say there: 115 less
    // 50 cash puts 65 on the card.
    const std::vector<AmountCase> cases = {
        {"cashNothingTyped", 115, 0, PM::cash, nullptr, "", false, 115, 115, 0, 0, 0, false},
        {"cashOverpaid", 115, 0, PM::cash, "120", "", false, 115, 120, 0, 5, 0, false},
        {"cashShortNoCustomer", 115, 0, PM::cash, "100", "", false, 115, 100, 15, 0, 0, true},
        {"cashShortWithCustomer", 115, 0, PM::cash, "100", "", true, 115, 100, 15, 0, 0, false},
        {"emptiedFieldCountsZero", 115, 0, PM::card, "", "", false, 115, 0, 115, 0, 0, true},
        {"unreadableCountsZero", 115, 0, PM::cash, ".", "", true, 115, 0, 115, 0, 0, false},
        {"creditNoCustomer", 115, 0, PM::credit, nullptr, "", false, 115, 0, 115, 0, 0, true},
        {"creditCoveredByWallet", 100, 100, PM::credit, nullptr, "", false, 0, 0, 0, 0, 0, false},
        {"mixedPartCash", 115, 0, PM::mixed, "999", "50", false, 115, 115, 0, 0, 65, false},
        {"mixedCashAboveDue", 115, 0, PM::mixed, nullptr, "130", false, 115, 115, 0, 15, 0, false},
        {"mixedNoCash", 115, 0, PM::mixed, nullptr, "", false, 115, 115, 0, 0, 115, false},
        {"walletPart", 100, 30, PM::cash, nullptr, "", false, 70, 70, 0, 0, 0, false},
        {"walletAboveTotal", 100, 130, PM::cash, nullptr, "", false, 0, 0, 0, 0, 0, false},
        {"negativeTotal", -5, 0, PM::cash, nullptr, "", false, 0, 0, 0, 0, 0, false},
        // Decided on cents: one cent short is short, however the doubles fall.
        {"oneCentShort", 550.01, 0, PM::cash, "550", "", false, 550.01, 550, 0.01, 0, 0, true},
        {"subCentShortRoundsToCent", 100, 0, PM::cash, "99.994", "", false, 100, 99.994, 0.01, 0, 0, true},
        {"halfCentRoundsUp", 100, 0, PM::cash, "99.995", "", false, 100, 99.995, 0, 0, 0, false},
        {"floatSumExact", 0.1 + 0.2, 0, PM::cash, "0.3", "", false, 0.3, 0.3, 0, 0, 0, false},
        {"arabicDigitsAlreadyFolded", 10, 0, PM::cash, " 12.5 ", "", false, 10, 12.5, 0, 2.5, 0, false},
    };
    for (const AmountCase &c : cases) {
        // A new entry for each row, so no flag or text leaks from the row before.
        CheckoutEntry e;
        e.method = c.method;
        e.paidEdited = c.paid != nullptr;
        e.paidText = c.paid ? QString::fromUtf8(c.paid) : QString();
        e.cashText = QString::fromUtf8(c.cash);
        e.hasCustomer = c.customer;
        // The wallet share comes off the total before anything else and the due stops at zero: 100
        // with 30 covered leaves 70, and 100 with 130 covered leaves 0, not -30.
        const CheckoutAmounts a = CheckoutAmounts::compute(c.total, c.covered, e);
        // The comparison allows a few units in the last place, which absorbs 0.1 + 0.2 against 0.3
        // but is far finer than a cent. The expectations don't stop the loop, so the row's name
        // tells which case failed.
        EXPECT_DOUBLE_EQ(a.due, c.expectDue) << c.name;
        EXPECT_DOUBLE_EQ(a.paid, c.expectPaid) << c.name;
        EXPECT_DOUBLE_EQ(a.remaining, c.expectRemaining) << c.name;
        EXPECT_DOUBLE_EQ(a.change, c.expectChange) << c.name;
        EXPECT_DOUBLE_EQ(a.card, c.expectCard) << c.name;
        EXPECT_EQ(a.customerNeeded, c.expectNeeded) << c.name;
    }
}

TEST(CheckoutAmounts, TypedTextThatIsNotEditedIsIgnored)
{
    // A method change clears the edited flag but keeps the text: the amount is automatic again.
    CheckoutEntry e;
    e.paidText = QStringLiteral("20");
    // The comma expression sets the method first and then yields the entry, so one entry serves
    // the three methods. The due of 115 wins over the leftover "20".
    for (PayMethod m : {PayMethod::cash, PayMethod::card, PayMethod::bankTransfer})
        EXPECT_DOUBLE_EQ(CheckoutAmounts::compute(115, 0, (e.method = m, e)).paid, 115);
    // On credit the automatic amount is nothing, not the due.
    e.method = PayMethod::credit;
    EXPECT_DOUBLE_EQ(CheckoutAmounts::compute(115, 0, e).paid, 0);
}

TEST(CheckoutAmounts, ReadAmount)
{
    EXPECT_DOUBLE_EQ(CheckoutAmounts::readAmount(QStringLiteral(" 12.50 ")), 12.5);
    // The last three matter because a number parser may accept or overflow them: an infinite or
    // NaN amount would spoil each sum and comparison after it.
    for (const char *bad : {"", "   ", "abc", "1e999", "nan", "inf"})
        EXPECT_DOUBLE_EQ(CheckoutAmounts::readAmount(QString::fromUtf8(bad)), 0) << bad;
}

TEST(CheckoutFigures, SummaryFiguresAndIssueRule)
{
    // No tax rate is set here, so the 15 expected below is the cart's own default.
    CartState cart;
    CheckoutEntry e;
    EXPECT_FALSE(CheckoutFigures::of(cart, e).canIssue(false)); // no lines
    cart.addManual(QStringLiteral("A"), 100);
    cart.setOverallDiscount(10);
    // The figures are a snapshot of cart and entry. Later changes to the entry need another call
    // of of(), as the credit checks below make.
    const CheckoutFigures f = CheckoutFigures::of(cart, e);
    EXPECT_DOUBLE_EQ(f.subtotal, 100);
    EXPECT_DOUBLE_EQ(f.discount, 10);
    EXPECT_DOUBLE_EQ(f.taxRate, 15);
    // Tax is taken after the discount: 15% of 100 - 10 is 13.5, and 90 + 13.5 gives the total of
    // 103.5.
    EXPECT_DOUBLE_EQ(f.tax, 13.5);
    EXPECT_DOUBLE_EQ(f.amounts.total, 103.5);
    EXPECT_TRUE(f.canIssue(false));
    EXPECT_FALSE(f.canIssue(true));
    e.method = PayMethod::credit;
    EXPECT_FALSE(CheckoutFigures::of(cart, e).canIssue(false)); // a customer is needed
    // Only the entry's flag is set and the cart has no customer, so the rule reads the entry.
    e.hasCustomer = true;
    EXPECT_TRUE(CheckoutFigures::of(cart, e).canIssue(false));
}

TEST(CheckoutRequest, OptionsFollowTheArgumentRules)
{
    CartState cart;
    // Without tax the total is a plain 100, which keeps the change and wallet sums below easy to
    // follow.
    cart.setTaxRate(0);
    cart.addManual(QStringLiteral("A"), 100);
    CheckoutChoices choices;
    CheckoutEntry e;

    // Cash without wallet, kitchen off: dine-in and an empty table are still passed.
    e.paidEdited = true;
    e.paidText = QStringLiteral("120");
    CheckoutOptions o = checkoutOptionsFor(cart, choices, CheckoutAmounts::compute(100, 0, e));
    EXPECT_EQ(o.method, PayMethod::cash);
    EXPECT_EQ(o.paidAmount, 120);
    // Absent, not zero: a separate cash part belongs to the mixed method.
    EXPECT_EQ(o.cashAmount, std::nullopt);
    EXPECT_DOUBLE_EQ(o.changeDue, 20);
    EXPECT_EQ(o.customerId, std::nullopt);
    EXPECT_EQ(o.customerPhone, std::nullopt);
    EXPECT_EQ(o.membershipAmount, std::nullopt);
    EXPECT_EQ(o.membershipId, std::nullopt);
    EXPECT_EQ(o.customFields, std::nullopt);
    EXPECT_FALSE(o.sendToKitchen);
    EXPECT_EQ(o.orderType, QStringLiteral("dine_in"));
    EXPECT_EQ(o.tableNumber, QString());

    // Mixed with a wallet and a customer: the cash goes as typed, the paid amount not at all.
    Customer c;
    c.id = QStringLiteral("cus-9");
    c.phone = QStringLiteral("0555");
    cart.setCustomer(c);
    cart.setMembership(MembershipWallet{QStringLiteral("mem-9"), 30, std::nullopt});
    // Both must change together: the options see the choices directly, but know the entry only
    // through the amounts computed from it.
    choices.method = e.method = PayMethod::mixed;
    choices.customer = c;
    choices.warehouseId = QStringLiteral("wh-north");
    choices.sendToKitchen = true;
    choices.orderType = QStringLiteral("takeaway");
    choices.tableText = QStringLiteral("7");
    choices.customFields = {{QStringLiteral("Ref"), QStringLiteral("R1")}};
    e.cashText = QStringLiteral("130");
    o = checkoutOptionsFor(cart, choices, CheckoutAmounts::compute(cart.total(), cart.walletCovered(), e));
    EXPECT_EQ(o.paidAmount, std::nullopt);
    EXPECT_EQ(o.cashAmount, 130);
    // The wallet pays 30 of 100, so 70 is due and 130 in cash gives back 60. The entry still holds
    // the edited "120", which must not show up as a paid amount.
    EXPECT_DOUBLE_EQ(o.changeDue, 60);
    EXPECT_EQ(o.customerId, QStringLiteral("cus-9"));
    EXPECT_EQ(o.customerPhone, QStringLiteral("0555"));
    EXPECT_EQ(o.membershipAmount, 30);
    EXPECT_EQ(o.membershipId, QStringLiteral("mem-9"));
    EXPECT_EQ(o.customFields, choices.customFields);
    EXPECT_EQ(o.warehouseId, QStringLiteral("wh-north"));
    EXPECT_TRUE(o.sendToKitchen);
    EXPECT_EQ(o.orderType, QStringLiteral("takeaway"));
    // Takeaway drops the table although "7" was typed. Absent differs from the empty text that
    // dine-in passes above.
    EXPECT_EQ(o.tableNumber, std::nullopt);

    choices.orderType = QStringLiteral("dine_in");
    choices.tableText = QStringLiteral(" 12 ");
    EXPECT_EQ(checkoutOptionsFor(cart, choices, CheckoutAmounts::compute(100, 30, e)).tableNumber,
              QStringLiteral("12"));
}

TEST(CheckoutSaleValues, PreparedCheckedAndSentByLabel)
{
    auto field = [](const char *key, const char *label, const char *type, bool required,
                    std::optional<QString> autoFill = {}) {
        SaleField f;
        f.key = QLatin1String(key);
        f.label = QLatin1String(label);
        f.type = QLatin1String(type);
        f.required = required;
        f.autoFill = autoFill;
        return f;
    };
    // The list's order carries meaning: it decides which missing field is reported first and the
    // order of the values sent. Two fields share the label "Ref" under different keys to force a
    // clash.
    const QList<SaleField> fields = {
        field("seller", "Seller", "select", true, QStringLiteral("user")),
        field("table", "Table", "select", true),
        field("note", "Note", "textarea", false),
        field("ref", "Ref", "number", true),
        field("ref2", "Ref", "text", false),
    };
    EXPECT_TRUE(CheckoutSaleValues::hasTextField(fields[0])); // auto user wins over select
    EXPECT_FALSE(CheckoutSaleValues::hasTextField(fields[1]));
    EXPECT_TRUE(CheckoutSaleValues::hasTextField(fields[2]));

    CheckoutSaleValues v(fields, QStringLiteral("Sara"));
    EXPECT_EQ(v.value(QStringLiteral("seller")), QStringLiteral("Sara"));
    // The seller is already filled from the user's name, so the search stops at the table; the
    // reference is missing too but comes later.
    EXPECT_EQ(v.firstMissingRequired()->key, QStringLiteral("table"));
    v.set(QStringLiteral("table"), QStringLiteral("T4"));
    v.set(QStringLiteral("ref"), QStringLiteral("   "));
    EXPECT_EQ(v.firstMissingRequired()->key, QStringLiteral("ref")); // spaces only count as empty
    v.set(QStringLiteral("ref"), QStringLiteral(" 42 "));
    EXPECT_EQ(v.firstMissingRequired(), std::nullopt);
    v.set(QStringLiteral("ref2"), QStringLiteral("later"));
    // In field order, not sorted; the empty note is left out; the later "Ref" wins in the first one's place.
    const CustomFields expected{{QStringLiteral("Seller"), QStringLiteral("Sara")},
                                {QStringLiteral("Table"), QStringLiteral("T4")},
                                {QStringLiteral("Ref"), QStringLiteral("later")}};
    EXPECT_EQ(v.byLabel(), expected);

    // Without a name the automatic seller stays empty and, being required, is reported like a
    // field the cashier skipped.
    CheckoutSaleValues nameless(fields, QString());
    EXPECT_EQ(nameless.firstMissingRequired()->key, QStringLiteral("seller"));
}
