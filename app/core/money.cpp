#include "core/money.h"

#include <cmath>

namespace tamrik {
namespace {

// Formats whole cents exactly so no locale or printf rounding can differ from ours. Cents follow the
// cart's rounding, so an unrounded 1.005 shows as the 1.01 the cart would make of it; a result of zero
// never shows a minus sign. Non-finite amounts show as zero.
QString formatCents(double x, bool grouped)
{
    if (!std::isfinite(x))
        x = 0;
    double cents = std::round(x * 100 + std::copysign(1e-9, x));
    if (cents == 0)
        cents = 0; // drops -0
    const bool negative = cents < 0;
    const double absCents = std::fabs(cents);
    // Beyond 2^53 cents a double has no exact cents left; print what it holds.
    const double whole = std::floor(absCents / 100);
    const int frac = int(absCents - whole * 100);
    QString digits = QString::number(whole, 'f', 0);
    if (grouped) {
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
    }
    QString out;
    out.reserve(digits.size() + 4);
    if (negative)
        out.append(QLatin1Char('-'));
    out.append(digits);
    out.append(QLatin1Char('.'));
    out.append(QLatin1Char(char('0' + frac / 10)));
    out.append(QLatin1Char(char('0' + frac % 10)));
    return out;
}

} // namespace

double roundMoneyCart(double x)
{
    return std::round(x * 100 + std::copysign(1e-9, x)) / 100;
}

double roundMoney(double x)
{
    return std::round(x * 100) / 100;
}

bool isNonZeroAmount(double x)
{
    return x > kMoneyEpsilon;
}

QString currencySuffix()
{
    return QString::fromUtf16(kCurrencySuffixText);
}

QString formatMoney(double x)
{
    return formatCents(x, true);
}

QString formatMoneyWithCurrency(double x)
{
    return formatCents(x, true) + currencySuffix();
}

QString formatMoneyPlain(double x)
{
    return formatCents(x, false);
}

QString formatMoneyPlainWithCurrency(double x)
{
    return formatCents(x, false) + currencySuffix();
}

} // namespace tamrik
