#pragma once
// The checkout page's money rules: what is due after the wallet, what counts as paid, what remains and the
// change. Worked out again on every cart change and keystroke; plain values, no widgets. Amounts are decided
// on whole cents, so a difference that is a cent on paper is never lost to a double just below it.
#include "models/pay_method.h"

#include <QString>

namespace tamrik {

// What the cashier has entered on the page so far.
struct CheckoutEntry {
    PayMethod method = PayMethod::cash;
    QString paidText; // the paid field as typed (every method but mixed)
    QString cashText; // the cash part of a mixed payment as typed
    bool paidEdited = false;
    bool hasCustomer = false;
};

class CheckoutAmounts
{
public:
    // total and covered are the cart's total and wallet share.
    static CheckoutAmounts compute(double total, double covered, const CheckoutEntry &entry);

    // The trimmed text read as a number; 0 when it does not read (or reads as infinite or NaN).
    static double readAmount(const QString &text);
    // Whole cents of an amount, halves away from zero, as the cart rounds them.
    static double cents(double amount);

    double total = 0;
    double covered = 0;
    double due = 0;  // total less the wallet share, never below 0 nor above the total
    double cash = 0; // the mixed cash part as typed (not clamped)
    double card = 0; // mixed: the part left for the card
    double paid = 0;
    double remaining = 0;
    double change = 0;
    bool customerNeeded = false;

    bool hasRemaining() const { return remaining > 0; }
    bool hasChange() const { return change > 0; }
};

} // namespace tamrik
