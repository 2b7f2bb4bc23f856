/*
 * Turns the display's enumerations into names and back through one table of names for each type.
 * enumName indexes the table by the enumerator's value, enumLogText puts the type in front, and
 * the lookups by name search the same table, so a written name can be read again.
 */
#include "customer_display/display_enums.h"

#include <array>

namespace tamrik {

namespace {

// Each table follows its enumeration's declaration order, because the position is the enumerator's
// value: DisplayPhase::payment is 2 and reads "payment". An enumerator added or moved in the
// header needs the same change here.
constexpr std::array<const char *, 4> kDisplayPhases{"idle", "order", "payment", "paid"};
constexpr std::array<const char *, 5> kPaymentPhases{"awaiting", "processing", "approved", "declined", "cancelled"};
constexpr std::array<const char *, 3> kThemes{"light", "dark", "brand"};
constexpr std::array<const char *, 2> kShapes{"circle", "rounded"};

// The position of the match becomes the enumerator: "declined" at index 3 gives
// PaymentPhase::declined, while an empty text gives none.
template <typename E, std::size_t N>
std::optional<E> byName(const std::array<const char *, N> &names, const QString &text)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (text == QLatin1StringView(names[i]))
            return E(i);
    }
    return std::nullopt;
}

} // namespace

QString enumName(DisplayPhase value)
{
    return QLatin1StringView(kDisplayPhases[std::size_t(value)]);
}
QString enumName(PaymentPhase value)
{
    return QLatin1StringView(kPaymentPhases[std::size_t(value)]);
}
QString enumName(DisplayTheme value)
{
    return QLatin1StringView(kThemes[std::size_t(value)]);
}
QString enumName(LogoShape value)
{
    return QLatin1StringView(kShapes[std::size_t(value)]);
}

QString enumLogText(DisplayPhase value)
{
    return QStringLiteral("DisplayPhase.") + enumName(value);
}
QString enumLogText(PaymentPhase value)
{
    return QStringLiteral("PaymentPhase.") + enumName(value);
}
QString enumLogText(DisplayTheme value)
{
    return QStringLiteral("DisplayTheme.") + enumName(value);
}
QString enumLogText(LogoShape value)
{
    return QStringLiteral("LogoShape.") + enumName(value);
}

std::optional<DisplayPhase> displayPhaseByName(const QString &text)
{
    return byName<DisplayPhase>(kDisplayPhases, text);
}
std::optional<PaymentPhase> paymentPhaseByName(const QString &text)
{
    return byName<PaymentPhase>(kPaymentPhases, text);
}
std::optional<DisplayTheme> displayThemeByName(const QString &text)
{
    return byName<DisplayTheme>(kThemes, text);
}
std::optional<LogoShape> logoShapeByName(const QString &text)
{
    return byName<LogoShape>(kShapes, text);
}

} // namespace tamrik
