#pragma once
// Every rounding and display rule for amounts in riyals; the cart, the checkout, the prints and the
// screens all call these instead of formatting numbers themselves.
#include <QString>

namespace tamrik {

// The cart's cents: round(x * 100 + 1e-9) / 100, halves away from zero. The nudge lifts values that
// doubles hold just below a half (1.005 -> 1.01); it points away from zero so negatives mirror positives.
double roundMoneyCart(double x);

// The checkout's and the wallet share's cents: round(x * 100) / 100, halves away from zero, no nudge.
double roundMoney(double x);

// An amount counts as non-zero only above this (remaining, change, wallet deduction).
inline constexpr double kMoneyEpsilon = 0.009;
// True only for x > 0.009; zero, tiny, negative and NaN amounts count as nothing.
bool isNonZeroAmount(double x);

inline constexpr char16_t kCurrencySuffixText[] = u" ر.س";
QString currencySuffix(); // " ر.س"

// "#,##0.00" with Latin digits in every language: 1234.5 -> "1,234.50", -1234.5 -> "-1,234.50".
QString formatMoney(double x);
// formatMoney followed by " ر.س", without marks: for texts that leave the program (a message to share).
QString formatMoneyWithCurrency(double x);
// Two decimals without grouping: 1234.5 -> "1234.50".
QString formatMoneyPlain(double x);

// An amount as every screen, print and the customer display shows it, one form per language: it reads
// "-5.50 ر.س" (the sign left of the digits, the currency after them), the digits kept left to right and
// the whole in an isolate of the language's direction, so the words around it cannot reorder it and a
// label holding only the amount still takes the language's direction. Latin digits in every language.
QString moneyText(double x, bool english);      // grouped: "1,234.50 ر.س"
QString moneyPlainText(double x, bool english); // without grouping: "1234.50 ر.س"
// moneyText with a plus sign on amounts above zero, for a change of price: "+2.00 ر.س", "-1.50 ر.س".
QString moneyDeltaText(double x, bool english);

} // namespace tamrik
