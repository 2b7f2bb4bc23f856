/*
 * Copies the checkout page's choices and computed amounts into one options value, setting the
 * optional parts only where the sale calls for them.
 */
#include "screens/cashier/checkout/checkout_request.h"

#include "state/cart_state.h"

namespace tamrik {

CheckoutOptions checkoutOptionsFor(const CartState &cart, const CheckoutChoices &choices,
                                   const CheckoutAmounts &amounts)
{
    CheckoutOptions o;
    o.method = choices.method;
    if (choices.method == PayMethod::mixed)
        o.cashAmount = amounts.cash;
    else
        o.paidAmount = amounts.paid;
    o.changeDue = amounts.change;
    if (choices.customer) {
        o.customerId = choices.customer->id;
        o.customerPhone = choices.customer->phone;
    }
    const double covered = cart.walletCovered();
    // The membership id travels only with a positive wallet share, so a chosen membership that
    // covers nothing is not sent.
    if (covered > 0) {
        o.membershipAmount = covered;
        if (cart.membership())
            o.membershipId = cart.membership()->id;
    }
    if (!choices.customFields.isEmpty())
        o.customFields = choices.customFields;
    o.warehouseId = choices.warehouseId;
    o.sendToKitchen = choices.sendToKitchen;
    o.orderType = choices.orderType;
    // Table text typed before switching to another order type is left out.
    if (choices.orderType == QStringLiteral("dine_in"))
        o.tableNumber = choices.tableText.trimmed();
    return o;
}

} // namespace tamrik
