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
// formatMoney followed by " ر.س".
QString formatMoneyWithCurrency(double x);
// Two decimals without grouping: 1234.5 -> "1234.50".
QString formatMoneyPlain(double x);
// formatMoneyPlain followed by " ر.س".
QString formatMoneyPlainWithCurrency(double x);

} // namespace tamrik
