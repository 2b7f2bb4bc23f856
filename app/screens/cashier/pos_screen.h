#pragma once
// The cashier's selling screen: several open tickets (each its own CartState, owned here), the header, the
// left pane (catalog, customer, today's invoices) and the cart pane of the current ticket, beside the left
// pane on a wide window and in a bottom sheet on a narrow one. The UI root makes one per sign-in under the
// page stack of the signed-in area and deletes it at sign-out; open tickets are not kept anywhere else.
#include "screens/cashier/pos_scope.h"
#include "screens/cashier/pos_tab.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

class QPushButton;
class QStackedLayout;
class QStackedWidget;

namespace tamrik {

class CartState;
class CatalogPane;
class CustomerTab;
class InvoicesTab;
class InvoicePane;
class PosHeader;
class PosLoadingView;

inline constexpr int kWideLayoutMinWidth = 900;
inline constexpr int kInvoicePaneWidth = 460;

class PosScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PosScreen(PosScope scope, QWidget *parent = nullptr);
    ~PosScreen() override;

    int ticketCount() const { return int(_tickets.size()); }
    int currentIndex() const { return _current; }
    CartState *ticket(int index) const { return _tickets.at(index).get(); }
    CartState *currentCart() const { return ticket(_current); }
    PosTab tab() const { return _tab; }
    bool isWide() const { return width() >= kWideLayoutMinWidth; }

    PosHeader *header() const { return _header; }
    CatalogPane *catalog() const { return _catalog; }
    InvoicePane *invoicePane() const { return _invoicePane; }
    CustomerTab *customerTab() const { return _customerTab; }
    InvoicesTab *invoicesTab() const { return _invoicesTab; }

    void _newTicket();
    void _closeTicket(int index);
    void selectTicket(int index);
    void setTab(PosTab tab);
    // Signs out after the confirmation; syncs the queue first when sales are waiting.
    QCoro::Task<void> _confirmLogout();
    // At start: the display follows the current ticket, and its window opens on a second monitor when
    // the display settings ask for it.
    QCoro::Task<void> _maybeAutoOpenCustomerDisplay();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void scheduleAfterFrame();
    void afterFrame();
    void afterFirstFrame();
    void placeFab();
    // Every way back to the catalog gives the scanner its field: a closed dialog, a page gone back from, a
    // switched ticket, a new language.
    void focusCatalog();
    void connectCurrentCart();
    void wireHeader();
    void relabel();
    QString text(const QString &english, const QString &arabic) const;

    PosScope _scope;
    std::vector<std::unique_ptr<CartState>> _tickets;
    int _current = 0;
    PosTab _tab = PosTab::products;
    bool _afterFrameQueued = false;
    bool _firstFrameDone = false;
    QMetaObject::Connection _cartConnection;
    QMetaObject::Connection _dialogClosedConnection;

    QStackedLayout *_body;
    PosLoadingView *_loading;
    QWidget *_content;
    PosHeader *_header;
    InvoicePane *_invoicePane;
    QStackedWidget *_left;
    CatalogPane *_catalog;
    CustomerTab *_customerTab = nullptr;
    InvoicesTab *_invoicesTab = nullptr;
    QPushButton *_cartFab;
};

} // namespace tamrik
