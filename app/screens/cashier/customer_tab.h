#pragma once
// The selling screen's customer tab: finds a customer of the seller (or adds one through the customer
// form) and attaches them to the current ticket, fetching their wallet in the background. The selling
// screen keeps one tab for all its tickets, so the typed search survives ticket switches.
#include "screens/cashier/customer_search.h"
#include "screens/cashier/pos_scope.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tamrik {

class CartState;

class CustomerTab : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowBatch = 60; // rows made at a time; more are made as the list scrolls down

    explicit CustomerTab(PosScope scope, QWidget *parent = nullptr);

    // The current ticket; the tab follows its customer.
    void setCart(CartState *cart);
    CartState *cart() const { return _cart; }
    void focusSearch();

    // Puts the customer on the current ticket, fetches their wallet without waiting (kept only while the
    // ticket still has that customer), and emits attached() at once.
    void attach(const Customer &customer);
    // Opens the customer form for a new customer and attaches the one it saved.
    void _addCustomer();

signals:
    void attached();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void relabel();
    void followCustomers();
    void rebuildList();
    void appendRows();
    void followCart();
    bool english() const;
    QString t(const char16_t *english, const char16_t *arabic) const;

    PosScope _scope;
    QPointer<CartState> _cart;
    QMetaObject::Connection _cartConnection;
    CustomerSearch _search;
    QList<qsizetype> _matches; // positions in _search.customers()
    qsizetype _shown = 0;

    QLineEdit *_query = nullptr;
    QAction *_searchIcon = nullptr;
    QPushButton *_add = nullptr;
    QFrame *_card = nullptr;
    QLabel *_cardName = nullptr;
    QLabel *_cardPhone = nullptr;
    QPushButton *_remove = nullptr;
    QScrollArea *_scroll = nullptr;
    QWidget *_rows = nullptr;
    QVBoxLayout *_rowsLayout = nullptr;
    QLabel *_empty = nullptr;
};

} // namespace tamrik
