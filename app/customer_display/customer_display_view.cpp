/*
 * Shows a snapshot by giving it to a child screen that fills the widget. setSnapshot derives the
 * palette, then either updates the current screen or, when the phase differs, replaces it. The
 * widget itself paints just the background behind that screen.
 */
#include "customer_display/customer_display_view.h"

#include "core/fonts.h"
#include "customer_display/display_idle_view.h"
#include "customer_display/display_order_view.h"
#include "customer_display/display_paid_view.h"
#include "customer_display/display_payment_view.h"

#include <QPainter>

namespace tamrik {

namespace {

// By the phase's place in DisplayPhase.
DisplayScreen *screenFor(DisplayPhase phase, QWidget *parent)
{
    switch (phase) {
    case DisplayPhase::idle:
        return new DisplayIdleView(parent);
    case DisplayPhase::order:
        return new DisplayOrderView(parent);
    case DisplayPhase::payment:
        return new DisplayPaymentView(parent);
    case DisplayPhase::paid:
        return new DisplayPaidView(parent);
    }
    // Reached for a value outside the four phases, so the caller gets a screen in that case too.
    return new DisplayIdleView(parent);
}

} // namespace

CustomerDisplayView::CustomerDisplayView(const DisplaySnapshot &snapshot, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomerDisplayView"));
    // A static local, so the fonts are registered once per process, before the first displayFont
    // call here.
    static const bool fonts = registerAppFonts();
    Q_UNUSED(fonts);
    // Arabic only, whatever the language of the cashier window.
    setLayoutDirection(Qt::RightToLeft);
    setLocale(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    setFont(display_view::displayFont(15));
    setSnapshot(snapshot);
}

void CustomerDisplayView::setSnapshot(const DisplaySnapshot &snapshot)
{
    _snapshot = snapshot;
    _palette = display_view::Palette::of(snapshot);
    // _phase starts empty and so differs from any phase: the constructor's call creates the first
    // screen.
    if (_phase != snapshot.phase) {
        // A new phase ends the old screen with its timers and animations.
        delete _screen;
        _screen = screenFor(snapshot.phase, this);
        _screen->setGeometry(rect());
        _phase = snapshot.phase;
        _screen->setSnapshot(snapshot, _palette);
        // A child added to a parent that is already visible stays hidden until it is shown.
        _screen->show();
    } else {
        _screen->setSnapshot(snapshot, _palette);
    }
    update();
}

void CustomerDisplayView::resizeEvent(QResizeEvent *)
{
    if (_screen)
        _screen->setGeometry(rect());
}

void CustomerDisplayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _palette.bg);
}

} // namespace tamrik
