/*
 * Builds the row where the cashier picks a customer and, with several branches, a warehouse, and
 * keeps both choices until the page reads them to issue the sale. The constructor copies the
 * customer list once and fills the drop-down from it, so a row's position is the only link between
 * what is shown and what is stored. A pick goes through choose, which updates the cart first and
 * then starts a detached wallet lookup. That lookup may outlive this widget, so it holds the cart
 * by a guarded pointer.
 */
#include "screens/cashier/checkout/checkout_customer_section.h"

#include "components/ui_text.h"
#include "core/bidi_text.h"
#include "core/detached_task.h"
#include "core/screen_text.h"
#include "engine/log.h"
#include "screens/cashier/checkout/checkout_drop_down_style.h"
#include "state/cart_state.h"
#include "state/pos_controller.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace tamrik {

namespace {

const QString kComboStyle = QStringLiteral("QComboBox { background: white; border: 1px solid #D1D5DB;"
                                           " border-radius: 10px; padding: 6px 10px; min-height: 28px; }") +
                            QLatin1String(kDropDownListStyle);

QString customerText(const Customer &c)
{
    // Name and phone are isolated separately, so a right-to-left name beside a left-to-right
    // number keeps both in reading order. An absent or empty phone leaves the name alone, without
    // the separator.
    if (c.phone && !c.phone->isEmpty())
        return isolated(screenText(c.name)) + QStringLiteral(" · ") + isolated(*c.phone);
    return screenText(c.name);
}

// Sets the looked-up wallet on the cart unless the cart has moved on to another customer meanwhile.
QCoro::Task<void> applyWallet(PosController *controller, QPointer<CartState> cart, QString customerId)
{
    std::optional<MembershipWallet> wallet;
    try {
        QCoro::Task<std::optional<MembershipWallet>> lookup = controller->activeMembership(customerId);
        wallet = co_await lookup;
    } catch (...) {
        // No wallet then; the sale goes on without one.
        logLine(QStringLiteral("[checkout] wallet lookup failed: ") + exceptionText(std::current_exception()));
        co_return;
    }
    // The cart may have been destroyed during the await, hence the null test first. The id test
    // drops a late answer, such as A's wallet arriving after B was picked; a lookup that found no
    // wallet still passes and sets an empty one.
    if (cart && cart->customer() && cart->customer()->id == customerId)
        cart->setMembership(wallet);
}

QWidget *labelled(const QString &text, QComboBox *combo, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *label = new QLabel(text, box);
    label->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 13px;"));
    column->addWidget(label);
    // Adding the combo to this layout makes the box its parent in place of the section.
    column->addWidget(combo);
    return box;
}

} // namespace

CheckoutCustomerSection::CheckoutCustomerSection(PosController &controller, CartState &cart, QWidget *parent)
    : QWidget(parent), _controller(controller), _cart(&cart), _customer(cart.customer())
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    _customerCombo = new QComboBox(this);
    _customerCombo->setObjectName(QStringLiteral("customerCombo"));
    _customerCombo->setStyleSheet(kComboStyle);
    _customerCombo->addItem(uiText(this, QStringLiteral("Cash customer"), QStringLiteral("عميل نقدي")));
    // Must keep the order of the drop-down's rows, because choose finds the customer by position.
    _customers = controller.customers();
    if (_customer &&
        std::none_of(_customers.begin(), _customers.end(), [this](const Customer &c) { return c.id == _customer->id; }))
        _customers.prepend(*_customer); // a customer attached elsewhere but not in the list (yet)
    // Row 0 is the cash customer, so the customer at i sits in row i + 1: an attached customer at
    // i = 2 gives 3. Without one it stays 0.
    int current = 0;
    for (int i = 0; i < _customers.size(); ++i) {
        _customerCombo->addItem(customerText(_customers[i]));
        if (_customer && _customers[i].id == _customer->id)
            current = i + 1;
    }
    _customerCombo->setCurrentIndex(current);
    // activated comes from the user's picks only, so setting the index above sends nothing to the
    // cart.
    connect(_customerCombo, &QComboBox::activated, this, &CheckoutCustomerSection::choose);
    row->addWidget(
        labelled(uiText(this, QStringLiteral("Select customer (optional)"), QStringLiteral("اختر العميل (اختياري)")),
                 _customerCombo, this),
        1);

    if (const std::optional<Warehouse> def = controller.defaultWarehouse())
        _warehouseId = def->id;
    const QList<Warehouse> branches = controller.warehouses();
    if (branches.size() >= 2) {
        _branchCombo = new QComboBox(this);
        _branchCombo->setObjectName(QStringLiteral("branchCombo"));
        _branchCombo->setStyleSheet(kComboStyle);
        for (const Warehouse &w : branches) {
            _branchCombo->addItem(w.name, w.id);
            // The item was just appended, so its row is count() - 1.
            if (_warehouseId == w.id)
                _branchCombo->setCurrentIndex(_branchCombo->count() - 1);
        }
        connect(_branchCombo, &QComboBox::activated, this,
                [this](int index) { _warehouseId = _branchCombo->itemData(index).toString(); });
        QWidget *box = labelled(uiText(this, QStringLiteral("Branch"), QStringLiteral("الفرع")), _branchCombo, this);
        box->setFixedWidth(kBranchWidth);
        row->addWidget(box);
    }
}

// Row 0, or no row at all, means a cash sale; row 3 is _customers[2].
void CheckoutCustomerSection::choose(int index)
{
    if (index <= 0)
        _customer.reset();
    else
        _customer = _customers.value(index - 1);
    if (!_cart)
        return;
    // setCustomer drops the wallet; the new customer's wallet arrives later, if it has one.
    _cart->setCustomer(_customer);
    // Emitted once the section and the cart hold the same customer, so a listener may read either.
    emit customerChosen();
    if (_customer)
        startDetached(applyWallet(&_controller, _cart, _customer->id), QStringLiteral("[checkout]"));
}

} // namespace tamrik
