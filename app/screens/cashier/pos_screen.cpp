/*
 * Keeps one selling screen in step with its controller, tickets and window width. Changes in the
 * controller or the current cart, and resizes, run rebuild, which hands the cart and a fresh
 * header state to the child widgets; work that could notify again waits in afterFrame for the next
 * turn of the event loop. The current index decides which cart is followed, so code that moves it
 * reconnects the cart before rebuilding. Coroutines hold a guarded pointer to the screen and test
 * it after a wait, since the screen can be deleted meanwhile.
 */
#include "screens/cashier/pos_screen.h"

#include "components/app_icons.h"
#include "components/ui_text.h"
#include "components/window_overlay.h"
#include "core/detached_task.h"
#include "customer_display/customer_display_controller.h"
#include "customer_display/customer_display_window_manager.h"
#include "screens/cashier/cart_sheet.h"
#include "screens/cashier/catalog_pane.h"
#include "screens/cashier/customer_tab.h"
#include "screens/cashier/invoice_pane.h"
#include "screens/cashier/invoices_tab.h"
#include "screens/cashier/logout_dialog.h"
#include "screens/cashier/pos_colors.h"
#include "screens/cashier/pos_header.h"
#include "screens/cashier/pos_loading_view.h"
#include "screens/cashier/pos_navigation.h"
#include "state/auth_state.h"
#include "state/cart_state.h"
#include "state/pos_controller.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tamrik {

namespace {

const QString kArea = QStringLiteral("[pos]");
constexpr int kFabMargin = 16;

} // namespace

PosScreen::PosScreen(PosScope scope, QWidget *parent) : QWidget(parent), _scope(scope)
{
    setObjectName(QStringLiteral("posScreen"));
    // The first ticket must exist before anything below asks for currentCart, which reads the list
    // with a checked index and would throw on an empty one.
    _tickets.push_back(std::make_unique<CartState>());

    _body = new QStackedLayout(this);
    _loading = new PosLoadingView(this);
    connect(_loading, &PosLoadingView::retryRequested, this,
            [this] { startDetached(_scope.controller->refresh(), kArea); });
    _loading->followProgress(_scope.controller->catalogProgress());
    // Added first, so it is the stack's current page until rebuild finds the catalog loaded.
    _body->addWidget(_loading);

    _content = new QWidget(this);
    _content->setObjectName(QStringLiteral("posContent"));
    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _header = new PosHeader(_scope.locale, _content);
    column->addWidget(_header);
    auto *divider = new QFrame(_content);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kLineGrey)));
    column->addWidget(divider);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    // First in the reading direction: on the right in Arabic, on the left in English.
    _invoicePane = new InvoicePane(_scope, _content);
    _invoicePane->setFixedWidth(kInvoicePaneWidth);
    row->addWidget(_invoicePane);
    _left = new QStackedWidget(_content);
    _left->setObjectName(QStringLiteral("leftPane"));
    _catalog = new CatalogPane(_scope, _left);
    connect(_catalog, &CatalogPane::payRequested, _invoicePane, &InvoicePane::payIfAllowed);
    connect(_catalog, &CatalogPane::scanning, _invoicePane, &InvoicePane::setScansPending);
    _left->addWidget(_catalog);
    _customerTab = new CustomerTab(_scope, _left);
    // Attaching a customer ends the detour: the cashier lands back on the products with the same
    // ticket.
    connect(_customerTab, &CustomerTab::attached, this, [this] { setTab(PosTab::products); });
    _left->addWidget(_customerTab);
    _invoicesTab = new InvoicesTab(_scope, _left);
    _left->addWidget(_invoicesTab);
    row->addWidget(_left, 1);
    column->addLayout(row, 1);
    _body->addWidget(_content);

    // A child of the screen itself and in no layout, so it can float over the content; placeFab
    // has to position it by hand.
    _cartFab = new QPushButton(this);
    _cartFab->setObjectName(QStringLiteral("cartFab"));
    _cartFab->setCursor(Qt::PointingHandCursor);
    _cartFab->setIcon(appIcon(AppIcon::Receipt, Qt::white, 20));
    _cartFab->setMinimumHeight(48);
    _cartFab->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                           " border-radius: 24px; padding: 0 20px; font-weight: bold; }")
                                .arg(cssColor(kSelectedOrange)));
    connect(_cartFab, &QPushButton::clicked, this, [this] {
        // The sheet's payment waits for the codes scanned before it, as the wide layout's does.
        if (CartSheet *sheet = CartSheet::open(this, _scope, currentCart())) {
            // The signal reports only later changes, so a sheet opened while codes are still being
            // resolved needs the present state set once by hand.
            sheet->pane()->setScansPending(_catalog->scansPending());
            connect(_catalog, &CatalogPane::scanning, sheet->pane(), &InvoicePane::setScansPending);
        }
    });

    wireHeader();
    connect(_scope.controller, &ChangeNotifier::changed, this, &PosScreen::rebuild);
    connectCurrentCart();
    // Comes last because it touches the widgets and connections made above; it also gives the
    // panes their first cart.
    rebuild();
}

// The order matters. The cart and dialog signals are cut first so that nothing below can run
// rebuild or focusCatalog. The panes then drop their cart here because the ticket list is
// destroyed right after this body, while the child widgets live on until the QWidget base
// destructor deletes them.
PosScreen::~PosScreen()
{
    // The display must never keep the screen from going.
    try {
        if (_scope.display)
            _scope.display->reset();
    } catch (...) {
    }
    disconnect(_cartConnection);
    // Dialogs that close while the widgets go (the cart sheet's) must not reach a screen half destroyed.
    disconnect(_dialogClosedConnection);
    for (const std::unique_ptr<CartState> &cart : _tickets)
        cart->dispose();
    // The panes go with this widget; they must not see the tickets half destroyed.
    _invoicePane->setCart(nullptr);
    _catalog->setCart(nullptr);
}

QString PosScreen::text(const QString &english, const QString &arabic) const
{
    return uiText(this, english, arabic);
}

// Turns the header's requests into ticket and tab changes, or into pages and dialogs hosted by
// this screen. Sync and logout are coroutines, which a slot cannot await, so they are started
// detached with their failures filed under this screen's area.
void PosScreen::wireHeader()
{
    connect(_header, &PosHeader::ticketSelected, this, &PosScreen::selectTicket);
    connect(_header, &PosHeader::ticketCloseRequested, this, &PosScreen::_closeTicket);
    connect(_header, &PosHeader::newTicketRequested, this, &PosScreen::_newTicket);
    connect(_header, &PosHeader::tabChosen, this, [this](PosTab tab) {
        // The invoices pill loads today's invoices again on every tap, also when it is selected.
        if (tab == PosTab::invoices)
            _invoicesTab->reload();
        setTab(tab);
    });
    connect(_header, &PosHeader::syncRequested, this, [this] { startDetached(_scope.controller->syncNow(), kArea); });
    connect(_header, &PosHeader::failedSalesRequested, this, [this] { openFailedSales(this, _scope); });
    connect(_header, &PosHeader::menuRequested, this, [this] { openHome(this, _scope); });
    connect(_header, &PosHeader::shiftsRequested, this, [this] { openShifts(this, _scope); });
    connect(_header, &PosHeader::salesRequested, this, [this] { openSales(this, _scope); });
    connect(_header, &PosHeader::printerSettingsRequested, this, [this] { openPrinterSettings(this, _scope); });
    connect(_header, &PosHeader::customerDisplayRequested, this, [this] { openCustomerDisplaySettings(this, _scope); });
    connect(_header, &PosHeader::openShiftRequested, this, [this] { openOpenShiftDialog(this, _scope); });
    connect(_header, &PosHeader::closeShiftRequested, this, [this] { openCloseShiftDialog(this, _scope); });
    connect(_header, &PosHeader::logoutRequested, this, [this] { startDetached(_confirmLogout(), kArea); });
}

// Only the ticket on show triggers rebuild. The old connection is dropped first; otherwise tickets
// left in the background would go on rebuilding the screen. Call it after _current or the list has
// changed, since it reads currentCart.
void PosScreen::connectCurrentCart()
{
    if (_cartConnection)
        disconnect(_cartConnection);
    _cartConnection = connect(currentCart(), &ChangeNotifier::changed, this, &PosScreen::rebuild);
}

// Brings the widgets in line with the present state from scratch, so it can be called at any time
// and as often as needed. It holds no memory of what changed; callers only have to make sure
// _current points at an existing ticket.
void PosScreen::rebuild()
{
    PosController *controller = _scope.controller;
    CartState *cart = currentCart();
    // Set on each pass and before the panes get the cart, so a ticket made a moment ago already
    // has its cap when it is first shown.
    cart->setSellableCap(controller->sellableCapFn());

    const bool loaded = controller->catalogLoaded();
    // Has to be worked out before the page is switched below; afterwards the content is already
    // current and the first show could no longer be told from a later one.
    const bool firstShow = loaded && _body->currentWidget() != _content;
    if (loaded) {
        _body->setCurrentWidget(_content);
    } else {
        _loading->setError(controller->loadError());
        _body->setCurrentWidget(_loading);
    }

    const bool wide = isWide();
    PosHeaderState state;
    state.ticketCount = ticketCount();
    state.currentIndex = _current;
    state.tab = _tab;
    if (cart->customer())
        state.customerName = cart->customer()->name;
    state.online = controller->online();
    state.pendingCount = controller->pendingCount();
    state.failedCount = controller->failedCount();
    state.shiftOpen = controller->shift() && controller->shift()->isOpen();
    state.wide = wide;
    // The header is left alone when nothing it shows has changed, which is the usual case for a
    // notification about something else.
    if (!(state == _header->state()))
        _header->setState(state);

    _invoicePane->setCart(cart);
    _invoicePane->setVisible(wide);
    _catalog->setCart(cart);
    _catalog->refresh();
    _customerTab->setCart(cart);

    _cartFab->setVisible(!wide && loaded);
    _cartFab->setText(text(QStringLiteral("Invoice (%1)"), QStringLiteral("الفاتورة (%1)")).arg(cart->lines().size()));
    // Runs after the new text is set, because the label's width decides where the button goes.
    placeFab();

    if (firstShow && _tab == PosTab::products)
        _catalog->focusSearch();
    scheduleAfterFrame();
}

void PosScreen::scheduleAfterFrame()
{
    // Never inside a notification: the display and the cart's tax setters notify in turn.
    if (_afterFrameQueued)
        return;
    // Many notifications in one turn of the event loop collapse into a single afterFrame.
    _afterFrameQueued = true;
    QTimer::singleShot(0, this, &PosScreen::afterFrame);
}

void PosScreen::afterFrame()
{
    // Cleared before the work, so a change notified from within this pass can queue another one.
    _afterFrameQueued = false;
    PosController *controller = _scope.controller;
    CartState *cart = currentCart();
    // Done before the company check: the display follows the current ticket even while no company
    // is known.
    if (_scope.display)
        _scope.display->bind(cart, controller->company());
    const std::optional<Company> &company = controller->company();
    if (!company)
        return; // a new ticket keeps its own settings until a company is known
    // With tax disabled the cart gets rate 0.0 and exclusive prices, whatever rate and pricing
    // mode the company has stored.
    const double rate = company->taxEnabled ? company->defaultTaxRate : 0.0;
    const bool inclusive = company->taxEnabled && company->taxInclusivePricing;
    // The comparison ends the cycle. A setter notifies, rebuild runs and queues this method again;
    // on that pass the values match, nothing is set and it comes to rest.
    if (cart->taxRate() != rate || cart->taxInclusive() != inclusive) {
        cart->setTaxRate(rate);
        cart->setTaxInclusive(inclusive);
    }
}

// The first show does the one-time start-up work; later shows only return the focus. The overlay
// is looked up here rather than in the constructor because by now the screen sits in its window.
// The start-up work itself waits for the event loop, so this event finishes first.
void PosScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_firstFrameDone) {
        focusCatalog(); // back from a page pushed above
        return;
    }
    _firstFrameDone = true;
    _dialogClosedConnection =
        connect(WindowOverlay::of(this), &WindowOverlay::dialogClosed, this, &PosScreen::focusCatalog);
    QTimer::singleShot(0, this, &PosScreen::afterFirstFrame);
}

// Callers need not check anything first: it does nothing while the screen is hidden, another tab
// is chosen, the catalog is still loading or a dialog is open, so it does not pull the focus out
// of a dialog.
void PosScreen::focusCatalog()
{
    if (!isVisible() || _tab != PosTab::products || _body->currentWidget() != _content)
        return;
    if (!WindowOverlay::of(this)->openDialogs().isEmpty())
        return;
    _catalog->focusSearch();
}

void PosScreen::afterFirstFrame()
{
    startUpdatePrompt(this);
    startDetached(_maybeAutoOpenCustomerDisplay(), kUncaughtPrefix);
    focusCatalog();
}

QCoro::Task<void> PosScreen::_maybeAutoOpenCustomerDisplay()
{
    QPointer<PosScreen> self(this);
    CustomerDisplayController *display = _scope.display;
    if (!display)
        co_return;
    // Bound before the enabled check, so the display has its ticket even when its window is not
    // opened from here.
    display->bind(currentCart(), _scope.controller->company());
    if (!display->settings().enabled)
        co_return;
    CustomerDisplayWindowManager &manager = CustomerDisplayWindowManager::instance();
    const bool second = co_await manager.hasSecondScreen();
    // The screen may have been deleted during the wait; then no window is opened.
    if (!second || !self)
        co_return;
    const int displayIndex = display->settings().displayIndex;
    co_await manager.open(display, displayIndex);
}

void PosScreen::_newTicket()
{
    _tickets.push_back(std::make_unique<CartState>());
    _current = ticketCount() - 1;
    connectCurrentCart();
    // Rebuilds only when the tab really changes. From the products tab it does nothing, so the
    // explicit rebuild below is what shows the new ticket.
    setTab(PosTab::products);
    rebuild();
    focusCatalog();
}

// Removes a ticket and keeps the selection on the same cart where it can. With three tickets and
// index 2 current, closing 0 moves the current index to 1, still the same cart; closing 2 instead
// leaves index 2 past the end, so it drops to 1. Closing the current ticket at index 1 keeps the
// index, which now names the right-hand neighbour. Closing the only ticket puts an empty one in
// its place, so there is always a current cart.
void PosScreen::_closeTicket(int index)
{
    if (index < 0 || index >= ticketCount())
        return;
    // Released rather than destroyed with the erase, because the panes still point at this cart
    // until rebuild gives them another.
    CartState *gone = _tickets.at(index).release();
    _tickets.erase(_tickets.begin() + index);
    if (_tickets.empty())
        _tickets.push_back(std::make_unique<CartState>());
    if (index < _current)
        --_current;
    if (_current >= ticketCount())
        _current = ticketCount() - 1;
    if (_current < 0)
        _current = 0;
    connectCurrentCart();
    rebuild();
    focusCatalog();
    // Later: whatever follows the cart (the panes, the display) lets go of it first.
    gone->dispose();
    gone->deleteLater();
}

void PosScreen::selectTicket(int index)
{
    if (index < 0 || index >= ticketCount() || index == _current)
        return;
    _current = index;
    connectCurrentCart();
    rebuild();
    focusCatalog();
}

void PosScreen::setTab(PosTab tab)
{
    const bool changed = tab != _tab;
    _tab = tab;
    // The enum value serves as the page index: products 0, customer 1 and invoices 2 match the
    // order in which the constructor adds the pages. Change both together.
    _left->setCurrentIndex(int(tab));
    if (tab == PosTab::products && changed)
        _catalog->focusSearch();
    if (tab == PosTab::customer && changed)
        _customerTab->focusSearch();
    if (changed)
        rebuild();
}

// The queue is synced before the question, and the count is read again afterwards, so the dialog
// speaks of what is still unsent: with 5 waiting and 3 sent, it is asked with 2. The screen is
// checked after each wait that something follows.
QCoro::Task<void> PosScreen::_confirmLogout()
{
    QPointer<PosScreen> self(this);
    PosController *controller = _scope.controller;
    AuthState *auth = _scope.auth;
    if (controller->pendingCount() > 0)
        co_await controller->syncNow();
    if (!self)
        co_return;
    const int pending = controller->pendingCount();
    const bool confirmed = co_await askLogout(self, pending);
    if (!confirmed || !self || !auth)
        co_return;
    co_await auth->logout();
}

void PosScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

// Puts the button in the bottom corner at the end of the reading direction. In a window 800 wide
// and 600 high, a button of 150 by 48 lands at x 634, y 536; right to left, x is 16.
void PosScreen::placeFab()
{
    _cartFab->adjustSize();
    const int y = height() - _cartFab->height() - kFabMargin;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int x = rtl ? kFabMargin : width() - _cartFab->width() - kFabMargin;
    _cartFab->move(x, y);
    _cartFab->raise();
}

void PosScreen::changeEvent(QEvent *event)
{
    // A changed direction also needs a rebuild, as the button moves to the other corner.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        relabel();
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        focusCatalog();
}

void PosScreen::relabel()
{
    rebuild();
}

} // namespace tamrik
