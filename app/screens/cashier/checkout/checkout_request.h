#pragma once
// Turning the checkout page's choices and amounts into PosController::checkout's options.
#include "models/customer.h"
#include "models/pay_method.h"
#include "screens/cashier/checkout/checkout_amounts.h"
#include "state/pos_controller.h"

#include <QString>

#include <optional>

namespace tamrik {

class CartState;

struct CheckoutChoices {
    PayMethod method = PayMethod::cash;
    std::optional<Customer> customer;
    std::optional<QString> warehouseId;
    bool sendToKitchen = false;
    QString orderType = QStringLiteral("dine_in");
    QString tableText;
    CustomFields customFields; // by label, trimmed, without empty values, in entry order
};

CheckoutOptions checkoutOptionsFor(const CartState &cart, const CheckoutChoices &choices,
                                   const CheckoutAmounts &amounts);

} // namespace tamrik
