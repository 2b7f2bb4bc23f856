#pragma once
// The colours that carry a meaning on the selling screen and its panes; the same on every cashier screen.
#include <QColor>

namespace tamrik {

inline constexpr QRgb kSelectedOrange = 0xFFF97316; // what is selected, the main accent
inline constexpr QRgb kWarningAmber = 0xFFD97706;
inline constexpr QRgb kFailureRed = 0xFFDC2626;
inline constexpr QRgb kAlertRed = 0xFFF44336; // low stock, a failed e-invoice
inline constexpr QRgb kSuccessGreen = 0xFF16A34A;
inline constexpr QRgb kSecondaryGrey = 0xFF6B7280;
inline constexpr QRgb kDisabledGrey = 0xFFE5E7EB;
inline constexpr QRgb kLineGrey = 0xFFE5E7EB;
inline constexpr QRgb kDarkText = 0xFF1F2430;
inline constexpr QRgb kManualBlue = 0xFF0284C7;

// "#RRGGBB" for style sheets.
inline QString cssColor(QRgb rgb)
{
    return QColor(rgb).name();
}
// "rgba(r,g,b,a)" with the colour at the given opacity, for style sheets.
inline QString cssColor(QRgb rgb, double opacity)
{
    const QColor c(rgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(opacity);
}

} // namespace tamrik
