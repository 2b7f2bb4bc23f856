#pragma once
// The bottom sheet of the narrow selling screen: the cart pane of one ticket at 92 % of the window's
// height, anchored to the window's bottom edge, over the window's scrim.
#include "screens/cashier/pos_scope.h"

#include <QDialog>

namespace tamrik {

class CartState;
class InvoicePane;

inline constexpr double kCartSheetHeightFactor = 0.92;

class CartSheet : public QDialog
{
    Q_OBJECT
public:
    CartSheet(PosScope scope, CartState *cart, QWidget *window);
    InvoicePane *pane() const { return _pane; }
    QSize sizeHint() const override;

    // Opens the sheet inside host's window, not awaited; none when host is in no window.
    static CartSheet *open(QWidget *host, PosScope scope, CartState *cart);

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    QWidget *_window;
    InvoicePane *_pane;
};

} // namespace tamrik
