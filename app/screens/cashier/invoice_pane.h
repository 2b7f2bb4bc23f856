#pragma once
// The cart of the current ticket as the cashier edits it: a header with the line count and "Clear", one
// row per line with inline fields, an action bar for the selected line, the totals, the mixed-rate warning
// and the Payment button. The selling screen hands it the current ticket with setCart; rows are kept per
// line key while the ticket stays and made afresh for another ticket.
#include "models/cart_line.h"
#include "screens/cashier/invoice_line_row.h"
#include "screens/cashier/pos_scope.h"
#include "state/cart_state.h"

#include <QFrame>
#include <QHash>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tamrik {

class CartState;

class InvoicePane : public QFrame
{
    Q_OBJECT
public:
    explicit InvoicePane(PosScope scope, QWidget *parent = nullptr);

    void setCart(CartState *cart);
    CartState *cart() const { return _cart; }
    const std::optional<QString> &selectedKey() const { return _selectedKey; }
    InvoiceLineRow *row(const QString &key) const { return _rows.value(key); }
    // The line's field, or none while it has no row.
    QLineEdit *_node(const QString &key, InvoiceLineRow::Field field) const;

    // Payment: the checkout with an open shift, else the open-shift dialog; neither is awaited.
    void _pay();
    // What the Payment button allows: a ticket with lines of one tax rate, none of its scanned codes still
    // being looked up.
    bool canPay() const;
    // Codes scanned for the ticket are still being resolved: paying now would leave them behind.
    void setScansPending(bool pending);
    // Enter in the selling screen: the Payment button's path while it is enabled.
    void payIfAllowed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw();
    void redrawOnce();
    void select(const std::optional<QString> &key);
    void focusSelected(InvoiceLineRow::Field field);
    QToolButton *actionButton(const char *objectName);
    void paintActions();
    void relabel();

    PosScope _scope;
    QPointer<CartState> _cart;
    QMetaObject::Connection _cartConnection;
    std::optional<QString> _selectedKey;
    std::optional<QString> _lastSeenAddedKey;
    QHash<QString, InvoiceLineRow *> _rows;
    QList<QString> _order;
    bool _scansPending = false;
    bool _redrawing = false;
    bool _redrawAgain = false;
    std::optional<bool> _actionsPainted;

    QLabel *_title;
    QPushButton *_clear;
    QScrollArea *_scroll;
    QWidget *_lines;
    QVBoxLayout *_lineColumn;
    QWidget *_empty;
    QLabel *_emptyText;
    QWidget *_actions;
    QToolButton *_actionQuantity;
    QToolButton *_actionPrice;
    QToolButton *_actionDiscount;
    QToolButton *_actionDelete;
    QLabel *_totalLabel;
    QLabel *_breakdown;
    QLabel *_total;
    QLabel *_mixed;
    QPushButton *_payment;
    QLabel *_hint;
};

} // namespace tamrik
