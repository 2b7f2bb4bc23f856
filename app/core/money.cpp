#include "core/money.h"

#include "core/bidi_text.h"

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
    const double cents = std::round(x * 100 + std::copysign(1e-9, x));
    // Beyond 2^53 cents a double holds no exact cents; such amounts are not money we can show.
    constexpr double kMaxCents = 9007199254740992.0;
    if (std::fabs(cents) > kMaxCents)
        return QString::number(x, 'f', 2);
    const qint64 c = qint64(cents);
    const bool negative = c < 0;
    const qint64 absCents = negative ? -c : c;
    QString digits = QString::number(absCents / 100);
    if (grouped) {
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
    }
    const int frac = int(absCents % 100);
    QString out;
    out.reserve(digits.size() + 8);
    if (negative)
        out.append(QLatin1Char('-'));
    out.append(digits);
    out.append(QLatin1Char('.'));
    out.append(QLatin1Char(char('0' + frac / 10)));
    out.append(QLatin1Char(char('0' + frac % 10)));
    return out;
}

// The digits left to right, then the currency, both in one isolate of the language's direction: in Arabic
// the currency stands left of the digits, in English right of them, and the sign always left of the digits.
QString withCurrency(const QString &digits, bool english)
{
    return inUiDirection(english, isolatedInUiDirection(english, leftToRight(digits) + currencySuffix()));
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

QString moneyText(double x, bool english)
{
    return withCurrency(formatCents(x, true), english);
}

QString moneyPlainText(double x, bool english)
{
    return withCurrency(formatCents(x, false), english);
}

QString moneyDeltaText(double x, bool english)
{
    const QString digits = formatCents(x, true);
    const bool up = !digits.startsWith(QLatin1Char('-')) && digits != QStringLiteral("0.00");
    return withCurrency(up ? QLatin1Char('+') + digits : digits, english);
}

} // namespace tamrik
