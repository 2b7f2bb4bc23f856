/*
 * Takes one snapshot of the cart and the entry, so that the figures shown and the amounts issued
 * come from the same calculation.
 */
#include "screens/cashier/checkout/checkout_figures.h"

#include "state/cart_state.h"

namespace tamrik {

CheckoutFigures CheckoutFigures::of(const CartState &cart, const CheckoutEntry &entry)
{
    CheckoutFigures f;
    f.discount = cart.overallDiscount();
    // Adds the discount back: 90 after 10 off shows as 100.
    f.subtotal = cart.subtotal() + f.discount;
    f.taxRate = cart.taxRateEffective();
    f.tax = cart.taxAmount();
    f.hasLines = !cart.isEmpty();
    f.rateMixed = cart.rateMixed();
    f.amounts = CheckoutAmounts::compute(cart.total(), cart.walletCovered(), entry);
    return f;
}

} // namespace tamrik
