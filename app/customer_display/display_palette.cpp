/*
 * Turns a snapshot's theme and accent into the full set of colours the screens paint with.
 * Palette::of() puts the same accent in p.accent for all three themes, then fills the other
 * colours per theme; the brand theme also uses the accent as its panel colour. The view durations
 * kept here are shared by the whole process.
 */
#include "customer_display/display_view_detail.h"

namespace tamrik::display_view {

// Replaces the colour's alpha rather than scaling it. The bound keeps setAlphaF() within its range
// of 0 to 1: 1.4 becomes 1.0 and -0.2 becomes 0.
QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return color;
}

Palette Palette::of(const DisplaySnapshot &snapshot)
{
    // The cast keeps the low 32 bits, read as ARGB: 0xFFF97316 gives alpha FF, red F9, green 73,
    // blue 16.
    const QColor accent = QColor::fromRgba(QRgb(quint32(snapshot.accentColor)));
    Palette p;
    p.accent = accent;
    switch (snapshot.theme) {
    case DisplayTheme::dark:
        p.bg = QColor::fromRgba(0xFF141310);
        p.panel = QColor::fromRgba(0xFF1C1A16);
        p.onPanel = QColor::fromRgba(0xFFF1EEE9);
        p.onPanelMuted = QColor::fromRgba(0xFF9C968C);
        p.card = QColor::fromRgba(0xFF1C1A16);
        p.text = QColor::fromRgba(0xFFF1EEE9);
        p.muted = QColor::fromRgba(0xFF9C968C);
        p.faint = QColor::fromRgba(0xFF6E6A60);
        p.line = QColor::fromRgba(0xFF2A2820);
        p.chip = QColor::fromRgba(0xFF26241E);
        p.totalBg = QColor::fromRgba(0xFF000000);
        p.totalFg = QColor::fromRgba(0xFFF1EEE9);
        break;
    case DisplayTheme::brand:
        p.bg = QColor::fromRgba(0xFFFFFFFF);
        p.panel = accent;
        p.onPanel = QColor::fromRgba(0xFFFFFFFF);
        p.onPanelMuted = withOpacity(Qt::white, 0.82);
        p.card = QColor::fromRgba(0xFFFFFFFF);
        p.text = QColor::fromRgba(0xFF26221E);
        p.muted = QColor::fromRgba(0xFF8C867E);
        p.faint = QColor::fromRgba(0xFFB4AEA6);
        p.line = QColor::fromRgba(0xFFECE8E2);
        p.chip = QColor::fromRgba(0xFFF1EDE7);
        p.totalBg = QColor::fromRgba(0xFF211E1A);
        p.totalFg = QColor::fromRgba(0xFFF3F0EB);
        // Tells painters that the panel itself has the accent colour, so anything drawn on it in
        // the accent would vanish.
        p.isBrand = true;
        break;
    case DisplayTheme::light:
        p.bg = QColor::fromRgba(0xFFFFFFFF);
        p.panel = QColor::fromRgba(0xFFF6F4F0);
        p.onPanel = QColor::fromRgba(0xFF26221E);
        p.onPanelMuted = QColor::fromRgba(0xFF8C867E);
        p.card = QColor::fromRgba(0xFFFFFFFF);
        p.text = QColor::fromRgba(0xFF26221E);
        p.muted = QColor::fromRgba(0xFF8C867E);
        p.faint = QColor::fromRgba(0xFFB4AEA6);
        p.line = QColor::fromRgba(0xFFECE8E2);
        p.chip = QColor::fromRgba(0xFFEFEBE5);
        p.totalBg = QColor::fromRgba(0xFF211E1A);
        p.totalFg = QColor::fromRgba(0xFFF3F0EB);
        break;
    }
    return p;
}

DisplayViewDurations &displayViewDurations()
{
    // Built on the first call and handed out by reference, so a duration changed through it is
    // what later callers read.
    static DisplayViewDurations durations;
    return durations;
}

} // namespace tamrik::display_view
