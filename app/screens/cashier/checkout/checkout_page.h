#pragma once
// The checkout page: a full-window page in the window's modal layer where the cashier takes payment for one
// ticket and issues the sale. Opened by the cart pane's payment button while a shift is open.
#include "screens/cashier/pos_scope.h"

#include <QCoroTask>

class QWidget;

namespace tamrik {

class CartState;

// Completes when the page closes (by "Back" or after a successful sale; the receipt dialog that follows a
// sale is not waited for). The cart is the ticket's own and must outlive the page or close it by going.
QCoro::Task<void> showCheckoutDialog(QWidget *host, PosScope scope, CartState &cart);

} // namespace tamrik
