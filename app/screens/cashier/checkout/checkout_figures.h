#pragma once
// Everything the checkout page shows and decides from the cart and the entry at one moment: the summary
// figures and the amounts. The page takes a fresh one on every cart change and every keystroke.
#include "screens/cashier/checkout/checkout_amounts.h"

namespace tamrik {

class CartState;

struct CheckoutFigures {
    static CheckoutFigures of(const CartState &cart, const CheckoutEntry &entry);

    double subtotal = 0; // before the overall discount
    double discount = 0; // the cart's effective overall discount
    double taxRate = 0;  // the effective rate, in percent
    double tax = 0;
    bool hasLines = false;
    bool rateMixed = false;
    CheckoutAmounts amounts;

    bool hasDiscount() const { return discount > 0; }
    bool hasWallet() const { return CheckoutAmounts::cents(amounts.covered) > 0; }
    // The confirm button's rule; a mixed-rate refusal is explained on the cart pane, not here.
    bool canIssue(bool busy) const { return !busy && hasLines && !amounts.customerNeeded && !rateMixed; }
};

} // namespace tamrik
