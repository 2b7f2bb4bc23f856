#pragma once
// The pieces of CustomerDisplayView that its screens share: the colours of a theme, the images decoded from
// data URIs with their small process-wide cache, the number and initial forms, and the timings. Kept
// visible so tests and benchmarks can drive each piece on its own.
#include "customer_display/display_snapshot.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QString>

#include <chrono>
#include <optional>

namespace tamrik::display_view {

// The fixed colours of the payment and paid screens.
inline constexpr QRgb kStatusGreen = 0xFF3F7A55; // approved, paid
inline constexpr QRgb kStatusRed = 0xFFB0492F;   // declined, cancelled

// The colours of one theme; the accent is the snapshot's ARGB value.
struct Palette {
    QColor bg;
    QColor panel;
    QColor onPanel;
    QColor onPanelMuted;
    QColor card;
    QColor text;
    QColor muted;
    QColor faint;
    QColor line;
    QColor chip;
    QColor accent;
    QColor totalBg;
    QColor totalFg;
    bool isBrand = false;

    static Palette of(const DisplaySnapshot &snapshot);
    // Title and secondary colours of the brand slide and panel.
    QColor title() const { return isBrand ? onPanel : text; }
    QColor secondary() const { return isBrand ? onPanelMuted : muted; }
    bool operator==(const Palette &) const = default;
};

// The colour with its alpha replaced by opacity (0..1), never multiplied.
QColor withOpacity(QColor color, double opacity);

// Timings of the screens; tests shorten them (they apply to screens made afterwards).
struct DisplayViewDurations {
    std::chrono::milliseconds slide{6000};    // the idle slideshow's interval
    std::chrono::milliseconds crossFade{500}; // between two idle slides
    std::chrono::milliseconds dots{250};      // size and opacity of the position dots
    std::chrono::milliseconds pulse{700};     // the last added line's bar
    std::chrono::milliseconds scroll{320};    // the order list to its end
    std::chrono::milliseconds themeFade{200}; // the display window on a theme change
};
DisplayViewDurations &displayViewDurations();

// The bytes after the first "," of a "data:" text as strict standard Base64; none on any failure.
std::optional<QByteArray> _decodeDataUri(const QString &text);
// The same through one process-wide map of at most kImageCacheMax entries, emptied completely when full.
// Failures are not stored.
inline constexpr int kImageCacheMax = 12;
std::optional<QByteArray> _decodeDataUriCached(const QString &text);
int imageCacheSize();
void clearImageCache();

// Amount forms: two decimals without grouping, and the same with the fixed " ر.س".
QString _money(double value);
QString amountText(double value);
QString _qtyLabel(double qty);
QString _ratePct(double rate);
// The first two grapheme clusters of the trimmed name (the order chip); "•" when blank.
QString _initial(const QString &name);
// The first grapheme cluster of the trimmed store name (logo, watermark); "•" when blank.
QString storeInitial(const QString &storeName);

// Cairo at a pixel size and weight.
QFont displayFont(double pixelSize, int weight = 400);

} // namespace tamrik::display_view
