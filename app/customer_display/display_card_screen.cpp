/*
 * Gives its subclasses a centred card with the status mark already at the top of its column, and
 * fills the whole widget with the background colour that setCardPalette stored.
 */
#include "customer_display/display_card_screen.h"

#include "customer_display/display_pieces.h"
#include "customer_display/display_status_mark.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tamrik {

// _mark and _column are built on _card, so the header must keep declaring _card before them:
// members are initialised in declaration order.
DisplayCardScreen::DisplayCardScreen(int markSize, int markGlyph, const QMargins &padding, int spacing, QWidget *parent)
    : DisplayScreen(parent), _card(new DisplayCard(this)), _mark(new DisplayStatusMark(markSize, markGlyph, _card)),
      _column(new QVBoxLayout(_card))
{
    _column->setContentsMargins(padding);
    _column->setSpacing(spacing);
    _column->addWidget(_mark, 0, Qt::AlignHCenter);
    centreCard(this, _card);
}

void DisplayCardScreen::setCardPalette(const display_view::Palette &palette)
{
    _bg = palette.bg;
    _card->setColors(palette.card, palette.line);
}

void DisplayCardScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _bg);
}

} // namespace tamrik
