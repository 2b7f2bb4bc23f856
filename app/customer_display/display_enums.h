#pragma once
// The enumerations of the customer display. Their JSON form is the value's name; the log form is
// "<Type>.<name>". Declaration order matters: the renderer relies on the order of DisplayPhase.
#include <QString>

#include <optional>

namespace tamrik {

enum class DisplayPhase { idle, order, payment, paid };
enum class PaymentPhase { awaiting, processing, approved, declined, cancelled };
enum class DisplayTheme { light, dark, brand };
enum class LogoShape { circle, rounded };

QString enumName(DisplayPhase value);
QString enumName(PaymentPhase value);
QString enumName(DisplayTheme value);
QString enumName(LogoShape value);

// "DisplayPhase.paid" and the like, for log lines.
QString enumLogText(DisplayPhase value);
QString enumLogText(PaymentPhase value);
QString enumLogText(DisplayTheme value);
QString enumLogText(LogoShape value);

// The value whose name equals text exactly (case-sensitive); none otherwise.
std::optional<DisplayPhase> displayPhaseByName(const QString &text);
std::optional<PaymentPhase> paymentPhaseByName(const QString &text);
std::optional<DisplayTheme> displayThemeByName(const QString &text);
std::optional<LogoShape> logoShapeByName(const QString &text);

} // namespace tamrik
