#pragma once
// A customer-display screen that is one card in the middle of the display's background, a status mark
// at the card's top: the payment and the paid screens.
#include "customer_display/display_screen.h"

class QVBoxLayout;

namespace tamrik {

class DisplayCard;
class DisplayStatusMark;

class DisplayCardScreen : public DisplayScreen
{
protected:
    // markSize and markGlyph as DisplayStatusMark takes them; the column's margins are the card's padding.
    DisplayCardScreen(int markSize, int markGlyph, const QMargins &padding, int spacing, QWidget *parent);
    // The card's column, the mark already in it; the screen adds its texts below.
    QVBoxLayout *column() const { return _column; }
    DisplayCard *card() const { return _card; }
    // The background and the card's colours from the palette; the screen sets its mark and texts.
    void setCardPalette(const display_view::Palette &palette);
    DisplayStatusMark *mark() const { return _mark; }
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _bg;
    DisplayCard *_card;
    DisplayStatusMark *_mark;
    QVBoxLayout *_column;
};

} // namespace tamrik
