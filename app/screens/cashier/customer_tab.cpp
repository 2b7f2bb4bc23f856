/*
 * Lets the cashier search the customers, attach one to the current cart, remove it again or create
 * a new one. Controller changes reach followCustomers(), which refreshes the search, and
 * rebuildList() then turns the matches into rows, batch by batch. A tapped row and a newly created
 * customer both end in attach(), which sets the cart's customer and looks up the membership wallet
 * in the background. The card at the top is filled from the cart by followCart() and not by
 * attach(), so it also follows changes made elsewhere.
 */
#include "screens/cashier/customer_tab.h"

#include "components/accessible_names.h"
#include "components/app_icons.h"
#include "components/phone_text.h"
#include "components/row_list.h"
#include "components/ui_text.h"
#include "core/detached_task.h"
#include "core/screen_text.h"
#include "screens/cashier/customer_dialog.h"
#include "screens/cashier/tap_row.h"
#include "state/cart_state.h"
#include "state/locale_controller.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tamrik {

namespace {

// Holds the controller for the length of the request but only watches the cart, which may be
// deleted meanwhile. If customer A is picked and then B before A's answer arrives, the ids differ
// and A's wallet is dropped.
QCoro::Task<void> fetchWallet(std::shared_ptr<PosController> controller, QPointer<CartState> cart, QString customerId)
{
    std::optional<MembershipWallet> wallet;
    try {
        const std::optional<MembershipWallet> found = co_await controller->activeMembership(customerId);
        wallet = found;
    } catch (...) {
        co_return; // no wallet, nothing to report
    }
    // Only while the ticket still holds this customer: a later pick or a removal wins.
    if (cart && cart->customer() && cart->customer()->id == customerId)
        cart->setMembership(wallet);
}

// The form can stay open for long, so the tab is checked again afterwards. If the tab is gone, the
// customer has been created but is not attached to anything.
QCoro::Task<void> addAndAttach(QPointer<CustomerTab> tab, PosScope scope)
{
    const std::optional<Customer> created = co_await showCustomerDialog(tab.data(), scope);
    if (created && tab)
        tab->attach(*created);
}

} // namespace

// A missing controller leaves the list empty, and a missing locale makes english() ask the window
// instead.
CustomerTab::CustomerTab(PosScope scope, QWidget *parent) : QWidget(parent), _scope(scope)
{
    setObjectName(QStringLiteral("customerTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    _query = new QLineEdit(this);
    _query->setObjectName(QStringLiteral("customerSearch"));
    _query->setMinimumHeight(42);
    _query->setClearButtonEnabled(true);
    _searchIcon = _query->addAction(appIcon(AppIcon::Search, QColor(0x6B, 0x72, 0x80), 20), QLineEdit::LeadingPosition);
    // rebuildList() uses the rows, the scroll area and the empty label, which are made further
    // down, so no text may be set in the field before they exist.
    connect(_query, &QLineEdit::textChanged, this, &CustomerTab::rebuildList);
    top->addWidget(_query, 1);
    _add = new QPushButton(appIcon(AppIcon::Plus, Qt::white, 18), QString(), this);
    _add->setObjectName(QStringLiteral("addCustomer"));
    _add->setMinimumHeight(42);
    _add->setAutoDefault(false);
    AppTheme::markFilled(_add);
    connect(_add, &QPushButton::clicked, this, &CustomerTab::_addCustomer);
    top->addWidget(_add);
    column->addLayout(top);

    _card = new QFrame(this);
    _card->setObjectName(QStringLiteral("attachedCustomer"));
    _card->setAttribute(Qt::WA_StyledBackground);
    _card->setStyleSheet(QStringLiteral("QFrame#attachedCustomer { background: #FFF7ED; border: 1px solid #FED7AA;"
                                        " border-radius: 12px; }"));
    auto *cardRow = new QHBoxLayout(_card);
    cardRow->setContentsMargins(12, 8, 8, 8);
    auto *cardText = new QVBoxLayout;
    cardText->setSpacing(0);
    _cardName = new QLabel(_card);
    _cardName->setObjectName(QStringLiteral("attachedCustomerName"));
    // Names and phones are data, so any markup in them is shown as typed.
    _cardName->setTextFormat(Qt::PlainText);
    _cardName->setStyleSheet(QStringLiteral("font-weight: bold; border: none; background: transparent;"));
    cardText->addWidget(_cardName);
    _cardPhone = new QLabel(_card);
    _cardPhone->setObjectName(QStringLiteral("attachedCustomerPhone"));
    _cardPhone->setTextFormat(Qt::PlainText);
    _cardPhone->setStyleSheet(QStringLiteral("color: #6B7280; border: none; background: transparent;"));
    cardText->addWidget(_cardPhone);
    cardRow->addLayout(cardText, 1);
    _remove = new QPushButton(_card);
    _remove->setObjectName(QStringLiteral("removeCustomer"));
    _remove->setFlat(true);
    _remove->setAutoDefault(false);
    _remove->setCursor(Qt::PointingHandCursor);
    AppTheme::markDanger(_remove);
    _remove->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 10px; }"));
    connect(_remove, &QPushButton::clicked, this, [this] {
        if (_cart)
            _cart->setCustomer(std::nullopt); // the tab stays open
    });
    cardRow->addWidget(_remove);
    column->addWidget(_card);

    const RowList list = makeRowList(this, QStringLiteral("customerList"));
    _scroll = list.scroll;
    _rows = list.rows;
    _rowsLayout = list.layout;
    // Rows are made in batches as the cashier scrolls towards the end, so a long list stays quick.
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // With a maximum of 1000, any value from 960 on adds the next batch.
        if (value >= _scroll->verticalScrollBar()->maximum() - 40)
            appendRows();
    });
    column->addWidget(_scroll, 1);

    _empty = new QLabel(this);
    _empty->setObjectName(QStringLiteral("noCustomers"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: #9CA3AF;"));
    // Has the same stretch as the list, and rebuildList() shows one of the two, so this text takes
    // the list's place.
    column->addWidget(_empty, 1);

    if (_scope.controller)
        connect(_scope.controller, &ChangeNotifier::changed, this, &CustomerTab::followCustomers);
    if (_scope.locale)
        connect(_scope.locale, &ChangeNotifier::changed, this, &CustomerTab::relabel);
    // Brings the tab to its first state. followCustomers() returns early without a controller or a
    // changed list, so rebuildList() is called as well to decide between the list and the empty
    // text. followCart() hides the card while there is no customer.
    relabel();
    followCustomers();
    rebuildList();
    followCart();
}

bool CustomerTab::english() const
{
    return _scope.locale ? !_scope.locale->isArabic() : uiIsEnglish(this);
}

QString CustomerTab::t(const char16_t *englishText, const char16_t *arabicText) const
{
    return QString::fromUtf16(english() ? englishText : arabicText);
}

// Runs again on each locale change. The buttons are created without text, so their captions come
// from here.
void CustomerTab::relabel()
{
    // Set first, because the next two lines read the placeholder back.
    _query->setPlaceholderText(t(u"Search for a customer", u"ابحث عن عميل"));
    _query->setAccessibleName(_query->placeholderText());
    nameFieldAction(_query, _searchIcon, _query->placeholderText());
    nameClearButton(_query, t(u"Clear", u"مسح"));
    _add->setText(t(u"Add customer", u"إضافة عميل"));
    _remove->setText(t(u"Remove", u"إزالة"));
    _empty->setText(t(u"No customers", u"لا يوجد عملاء"));
}

// Accepts null, which hides the card.
void CustomerTab::setCart(CartState *cart)
{
    if (cart == _cart)
        return;
    // Without this, changes to the previous cart would go on refreshing the card.
    disconnect(_cartConnection);
    _cart = cart;
    if (cart)
        _cartConnection = connect(cart, &ChangeNotifier::changed, this, &CustomerTab::followCart);
    followCart();
}

void CustomerTab::focusSearch()
{
    _query->setFocus(Qt::OtherFocusReason);
}

// Puts the cursor in the search field each time the tab is shown, so the cashier can type at once.
void CustomerTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    focusSearch();
}

// Copies the customer out of the cart and hides the card if there is none. The phone line
// disappears when the customer has no phone.
void CustomerTab::followCart()
{
    const std::optional<Customer> customer = _cart ? _cart->customer() : std::nullopt;
    _card->setVisible(customer.has_value());
    if (!customer)
        return;
    _cardName->setText(screenText(customer->name));
    const QString phone = customer->phone.value_or(QString());
    _cardPhone->setText(phoneText(english(), phone));
    _cardPhone->setVisible(!phone.isEmpty());
}

void CustomerTab::followCustomers()
{
    if (!_scope.controller)
        return;
    const QList<Customer> &current = _scope.controller->customers();
    // The controller replaces its list when it reloads; an unchanged list is still shared with ours.
    if (_search.customers().isSharedWith(current) && _search.customers().size() == current.size())
        return;
    // The search keeps this copy unmodified, so the two lists go on sharing data and the next
    // notification without a reload stops at the check above.
    _search.setCustomers(current);
    rebuildList();
}

// Starts the list afresh after a new query or a new customer list. _matches holds positions in the
// search's list, so it must be computed again before any row is made from it.
void CustomerTab::rebuildList()
{
    removeRows(_rowsLayout);
    _matches = _search.matching(_query->text());
    _shown = 0;
    appendRows();
    _scroll->setVisible(!_matches.isEmpty());
    _empty->setVisible(_matches.isEmpty());
}

// Adds the next kRowBatch matches after those already shown. If the batch were 50, 130 matches
// would appear as 50, 50 and 30; once all are shown, a further call adds nothing.
void CustomerTab::appendRows()
{
    const qsizetype end = qMin(_matches.size(), _shown + kRowBatch);
    for (qsizetype i = _shown; i < end; ++i) {
        // A copy, which the row's handler keeps, so a tap does not depend on the search's list
        // still being the same.
        const Customer customer = _search.customers().at(_matches.at(i));
        auto *row = new TapRow([this, customer] { attach(customer); }, _rows);
        row->setObjectName(QStringLiteral("customerRow_") + customer.id);
        auto *text = new QVBoxLayout(row);
        text->setContentsMargins(10, 8, 10, 8);
        text->setSpacing(0);
        auto *name = new QLabel(screenText(customer.name), row);
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(QStringLiteral("font-weight: 600; background: transparent;"));
        text->addWidget(name);
        const QString phone = customer.phone.value_or(QString());
        if (!phone.isEmpty()) {
            auto *sub = new QLabel(phoneText(english(), phone), row);
            sub->setTextFormat(Qt::PlainText);
            sub->setStyleSheet(QStringLiteral("color: #6B7280; background: transparent;"));
            text->addWidget(sub);
        }
        // Draws a line above every row but the first. The index runs on across batches, so the
        // first row of a later batch gets its line too.
        if (i > 0)
            row->setStyleSheet(row->styleSheet() +
                               QStringLiteral(" QFrame[tapRow=\"true\"] { border-top: 1px solid #E5E7EB; }"));
        // Inserts before the layout's last item, which therefore stays at the end.
        _rowsLayout->insertWidget(_rowsLayout->count() - 1, row);
        row->show(); // at once, not on the next turn of the loop
    }
    _shown = end;
}

// Sets the customer before starting the wallet lookup, because fetchWallet() compares its id with
// the cart's customer. attached() is emitted without waiting for the wallet, and also when there
// is no cart.
void CustomerTab::attach(const Customer &customer)
{
    CartState *cart = _cart;
    if (cart) {
        cart->setCustomer(customer); // drops any wallet of the previous customer
        if (_scope.controller) {
            // Named arguments: GCC 12 destroys a class temporary passed to a coroutine twice.
            const std::shared_ptr<PosController> controller = _scope.controller->shared_from_this();
            const QPointer<CartState> ticket(cart);
            const QString id = customer.id;
            startDetached(fetchWallet(controller, ticket, id), QStringLiteral("[customers]"));
        }
    }
    emit attached();
}

void CustomerTab::_addCustomer()
{
    // Guarded, because the tab may be deleted while the form is open.
    const QPointer<CustomerTab> self(this);
    startDetached(addAndAttach(self, _scope), QStringLiteral("[customers]"));
}

} // namespace tamrik
