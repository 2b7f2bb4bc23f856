#pragma once
// The order screen of the customer display: from 720 px wide a brand panel beside the order, narrower a
// compact header above it; the lines with the last added one marked, and the totals. A new last-added key
// pulses that line's bar and scrolls the list to its end.
#include "customer_display/display_screen.h"

#include <optional>

class QScrollArea;
class QVariantAnimation;

namespace tamrik {

class DisplayBrandPanel;
class DisplayCompactHeader;
class DisplayOrderLines;
class DisplayOrderTopLabel;
class DisplayText;
class DisplayTotalBar;

class DisplayOrderView : public DisplayScreen
{
public:
    static constexpr int kBreakpoint = 720;
    static constexpr int kPanelMin = 280;
    static constexpr int kPanelMax = 440;

    explicit DisplayOrderView(QWidget *parent = nullptr);

    void setSnapshot(const DisplaySnapshot &snapshot, const display_view::Palette &palette) override;

    // The brand panel's width for a screen width; 0 below the breakpoint.
    static int panelWidthFor(int width);
    bool pulseRunning() const;
    QScrollArea *list() const { return _scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyWidth();
    void restartPulse();
    void scrollToEnd();

    display_view::Palette _palette;
    std::optional<QString> _lastKey;
    QVariantAnimation *_pulse = nullptr; // made on first use
    QVariantAnimation *_scrolling = nullptr;
    DisplayBrandPanel *_panel;
    QWidget *_side;
    DisplayCompactHeader *_header;
    DisplayOrderTopLabel *_topLabel;
    DisplayText *_empty;
    QScrollArea *_scroll;
    DisplayOrderLines *_lines;
    DisplayTotalBar *_totals;
};

} // namespace tamrik
