/*
 * Works out a payment's figures in one pass, keeping no state between calls. The order matters:
 * due comes first, cash and card follow from it, then paid, and remaining and change compare the
 * last two in cents.
 */
#include "screens/cashier/checkout/checkout_amounts.h"

#include "core/money.h"

#include <algorithm>
#include <cmath>

namespace tamrik {

double CheckoutAmounts::readAmount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

double CheckoutAmounts::cents(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    return std::round(roundMoneyCart(amount) * 100);
}

CheckoutAmounts CheckoutAmounts::compute(double total, double covered, const CheckoutEntry &entry)
{
    CheckoutAmounts a;
    a.total = total;
    a.covered = covered;
    const bool mixed = entry.method == PayMethod::mixed;

    // On the cent grid "more than 0.009" is "at least one cent", so every comparison below is on cents.
    const double totalC = cents(total);
    // A total of 100.00 with 30.00 covered leaves 7000 cents. The inner max keeps the upper bound
    // from falling below 0, which clamp requires.
    const double dueC = std::clamp(totalC - cents(covered), 0.0, std::max(totalC, 0.0));
    a.due = dueC / 100;

    a.cash = readAmount(entry.cashText);
    const double cashC = cents(a.cash);
    if (mixed)
        a.card = std::clamp(dueC - cashC, 0.0, dueC) / 100;

    if (mixed)
        a.paid = a.due;
    else if (entry.paidEdited)
        a.paid = readAmount(entry.paidText);
    else if (entry.method == PayMethod::credit)
        a.paid = 0;
    else
        a.paid = a.due;
    const double paidC = cents(a.paid);

    a.remaining = std::max(dueC - paidC, 0.0) / 100;
    // In a mixed payment of 50.00 with 60.00 in cash, card is 0, paid is 50.00 and change is
    // 10.00.
    a.change = std::max((mixed ? cashC : paidC) - dueC, 0.0) / 100;
    a.customerNeeded = a.hasRemaining() && !entry.hasCustomer;
    return a;
}

} // namespace tamrik
