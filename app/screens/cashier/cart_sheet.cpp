/*
 * Sizes and places a dialog around one invoice pane so that it fills the lower part of a window.
 * open finds the overlay of the host's window, builds the sheet, ties its life to the host and the
 * cart, and only then hands it to the overlay.
 */
#include "screens/cashier/cart_sheet.h"

#include "components/window_overlay.h"
#include "screens/cashier/invoice_pane.h"
#include "state/cart_state.h"

#include <QMoveEvent>
#include <QVBoxLayout>

namespace tamrik {

CartSheet::CartSheet(PosScope scope, CartState *cart, QWidget *window) : QDialog(nullptr), _window(window)
{
    setObjectName(QStringLiteral("cartSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    _pane = new InvoicePane(scope, this);
    _pane->setCart(cart);
    column->addWidget(_pane);
}

QSize CartSheet::sizeHint() const
{
    if (!_window)
        return QDialog::sizeHint();
    // A window 800 pixels high gives a sheet of 736.
    return QSize(_window->width(), qRound(_window->height() * kCartSheetHeightFactor));
}

void CartSheet::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // The overlay centres its dialogs; a bottom sheet sits on the bottom edge.
    if (QWidget *layer = parentWidget()) {
        const QPoint bottom((layer->width() - width()) / 2, layer->height() - height());
        // move brings another move event; the comparison ends that recursion once the sheet is in
        // place.
        if (pos() != bottom)
            move(bottom);
    }
}

CartSheet *CartSheet::open(QWidget *host, PosScope scope, CartState *cart)
{
    WindowOverlay *overlay = WindowOverlay::of(host);
    if (!overlay)
        return nullptr;
    auto *sheet = new CartSheet(scope, cart, overlay->window());
    // The sheet shows one ticket of one screen: it closes when either goes.
    QObject::connect(host, &QObject::destroyed, sheet, &QDialog::reject);
    // A null cart has no lifetime to follow, and connecting from it would only give a warning.
    if (cart)
        QObject::connect(cart, &QObject::destroyed, sheet, &QDialog::reject);
    overlay->openDialog(sheet);
    return sheet;
}

} // namespace tamrik
