/*
 * Draws the current cart as a column of editable rows with a total, line actions and a payment
 * button below. Cart changes, a new selection and a language change all end in redraw(), which
 * matches the rows to the cart's lines by key, creating, updating and dropping rows as needed.
 * Edits do not touch the pane directly: a row writes to the cart, and the cart's change signal
 * leads back to redraw(). Rows by key, their laid-out order and the selected key are the shared
 * state, and they must change together. Payment goes to the checkout or, without an open shift, to
 * the dialog that opens one.
 */
#include "screens/cashier/invoice_pane.h"

#include "components/app_icons.h"
#include "components/ui_text.h"
#include "core/bidi_text.h"
#include "core/money.h"
#include "screens/cashier/pos_colors.h"
#include "screens/cashier/pos_navigation.h"
#include "state/cart_state.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tamrik {

// The closing relabel() and redraw() touch nearly every widget, so all of them must exist by then.
// Both cope with a null cart, which shows as an empty invoice.
InvoicePane::InvoicePane(PosScope scope, QWidget *parent) : QFrame(parent), _scope(scope)
{
    setObjectName(QStringLiteral("invoicePane"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#invoicePane { background: white; border: 1px solid %1;"
                                 " border-radius: 12px; }")
                      .arg(cssColor(kLineGrey)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 10, 14, 10);
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("invoiceTitle"));
    _title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    header->addWidget(_title);
    header->addStretch(1);
    _clear = new QPushButton(this);
    _clear->setObjectName(QStringLiteral("invoiceClear"));
    _clear->setFlat(true);
    _clear->setCursor(Qt::PointingHandCursor);
    AppTheme::markDanger(_clear);
    connect(_clear, &QPushButton::clicked, this, [this] {
        if (_cart)
            _cart->clear();
    });
    header->addWidget(_clear);
    column->addLayout(header);

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, and with no sideways scrolling each row has a
    // definite width to wrap its notes in.
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _lines = new QWidget;
    _lines->setObjectName(QStringLiteral("invoiceLines"));
    _lineColumn = new QVBoxLayout(_lines);
    _lineColumn->setContentsMargins(0, 0, 0, 0);
    _lineColumn->setSpacing(0);
    // The stretch stays the last item and pushes the rows to the top; redrawOnce() inserts the
    // rows ahead of it.
    _lineColumn->addStretch(1);
    _scroll->setWidget(_lines);
    column->addWidget(_scroll, 1);

    _empty = new QWidget(this);
    _empty->setObjectName(QStringLiteral("invoiceEmpty"));
    auto *emptyColumn = new QVBoxLayout(_empty);
    emptyColumn->addStretch(1);
    auto *emptyIcon = new QLabel(_empty);
    emptyIcon->setPixmap(appIconPixmap(AppIcon::Receipt, QColor(kSecondaryGrey), 44, 2.0));
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    _emptyText = new QLabel(_empty);
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setWordWrap(true);
    _emptyText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(kSecondaryGrey)));
    emptyColumn->addWidget(_emptyText);
    emptyColumn->addStretch(1);
    // Same stretch as the scroll area: redrawOnce() shows one of the two at a time, so the footer
    // keeps its place when the first line arrives.
    column->addWidget(_empty, 1);

    _actions = new QWidget(this);
    _actions->setObjectName(QStringLiteral("invoiceActions"));
    auto *actionRow = new QHBoxLayout(_actions);
    actionRow->setContentsMargins(8, 4, 8, 4);
    _actionQuantity = actionButton("actionQuantity");
    _actionPrice = actionButton("actionPrice");
    _actionDiscount = actionButton("actionDiscount");
    _actionDelete = actionButton("actionDelete");
    for (QToolButton *b : {_actionQuantity, _actionPrice, _actionDiscount, _actionDelete})
        actionRow->addWidget(b, 1);
    connect(_actionQuantity, &QToolButton::clicked, this, [this] { focusSelected(InvoiceLineRow::Field::quantity); });
    connect(_actionPrice, &QToolButton::clicked, this, [this] { focusSelected(InvoiceLineRow::Field::unitPrice); });
    connect(_actionDiscount, &QToolButton::clicked, this,
            [this] { focusSelected(InvoiceLineRow::Field::discountAmount); });
    connect(_actionDelete, &QToolButton::clicked, this, [this] {
        if (!_selectedKey || !_cart)
            return;
        // The key is copied and the selection dropped before the removal, because the cart may
        // signal its change from inside remove() and redraw at once. The redraw afterwards shows
        // the cleared selection in any case.
        const QString key = *_selectedKey;
        _selectedKey.reset();
        _cart->remove(key);
        redraw();
    });
    column->addWidget(_actions);

    auto *footer = new QVBoxLayout;
    footer->setContentsMargins(12, 8, 12, 12);
    footer->setSpacing(8);
    auto *totals = new QFrame(this);
    totals->setObjectName(QStringLiteral("invoiceTotals"));
    totals->setStyleSheet(QStringLiteral("QFrame#invoiceTotals { background: %1; border-radius: 10px; }")
                              .arg(cssColor(kSelectedOrange, 0.07)));
    auto *totalsRow = new QHBoxLayout(totals);
    auto *totalsText = new QVBoxLayout;
    _totalLabel = new QLabel(totals);
    _totalLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    totalsText->addWidget(_totalLabel);
    _breakdown = new QLabel(totals);
    _breakdown->setObjectName(QStringLiteral("totalBreakdown"));
    _breakdown->setWordWrap(true);
    _breakdown->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(cssColor(kSecondaryGrey)));
    totalsText->addWidget(_breakdown);
    totalsRow->addLayout(totalsText, 1);
    _total = new QLabel(totals);
    _total->setObjectName(QStringLiteral("totalValue"));
    _total->setStyleSheet(
        QStringLiteral("color: %1; font-size: 24px; font-weight: 900;").arg(cssColor(kSelectedOrange)));
    totalsRow->addWidget(_total);
    footer->addWidget(totals);

    _mixed = new QLabel(this);
    _mixed->setObjectName(QStringLiteral("mixedRateWarning"));
    _mixed->setWordWrap(true);
    _mixed->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 8px;"
                       " padding: 6px 8px;")
            .arg(cssColor(kWarningAmber), cssColor(kWarningAmber, 0.10), cssColor(kWarningAmber, 0.5)));
    footer->addWidget(_mixed);

    _payment = new QPushButton(this);
    _payment->setObjectName(QStringLiteral("paymentButton"));
    _payment->setMinimumHeight(50);
    _payment->setCursor(Qt::PointingHandCursor);
    _payment->setIcon(appIcon(AppIcon::PointOfSale, Qt::white, 22));
    _payment->setIconSize(QSize(22, 22));
    _payment->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                           " border-radius: 12px; font-size: 17px; font-weight: bold; }")
                                .arg(cssColor(kSuccessGreen)) +
                            AppTheme::disabledButtonRule(cssColor(kSuccessGreen, 0.4)));
    connect(_payment, &QPushButton::clicked, this, &InvoicePane::_pay);
    footer->addWidget(_payment);
    _hint = new QLabel(this);
    _hint->setAlignment(Qt::AlignCenter);
    _hint->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(cssColor(kSecondaryGrey)));
    footer->addWidget(_hint);
    column->addLayout(footer);

    relabel();
    redraw();
}

// Parents the button to _actions, so that widget must be created first.
QToolButton *InvoicePane::actionButton(const char *objectName)
{
    auto *button = new QToolButton(_actions);
    button->setObjectName(QLatin1String(objectName));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return button;
}

void InvoicePane::setCart(CartState *cart)
{
    if (cart == _cart)
        return;
    // Without this the former cart would go on triggering redraws of a pane that shows another
    // one.
    if (_cartConnection)
        disconnect(_cartConnection);
    _cart = cart;
    // Another ticket: every row is made afresh from its lines.
    for (InvoiceLineRow *row : std::as_const(_rows)) {
        // Each row holds the cart it was made with, so it cannot be reused for another, even under
        // the same key. Deletion waits for the event loop, hence the removal from the layout and
        // the hiding now.
        _lineColumn->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    _rows.clear();
    // Cleared together with the rows. If the new cart happened to have the same keys in the same
    // order, a kept _order would look up to date and the new rows would not be put into the
    // layout.
    _order.clear();
    if (_cart)
        _cartConnection = connect(_cart, &ChangeNotifier::changed, this, &InvoicePane::redraw);
    redraw();
}

void InvoicePane::select(const std::optional<QString> &key)
{
    // Stops the echo: focusing a field of the selected row asks for that same selection again,
    // which would otherwise cost a redraw each time.
    if (key == _selectedKey)
        return;
    _selectedKey = key;
    redraw();
}

QLineEdit *InvoicePane::_node(const QString &key, InvoiceLineRow::Field field) const
{
    // An unknown key yields a null row, and the caller gets null instead of a field.
    InvoiceLineRow *row = _rows.value(key);
    return row ? row->field(field) : nullptr;
}

void InvoicePane::focusSelected(InvoiceLineRow::Field field)
{
    if (!_selectedKey)
        return;
    if (QLineEdit *edit = _node(*_selectedKey, field)) {
        // Taking the focus makes the row ask to be selected, which select() ignores since it
        // already is. With the whole text selected, the first digit typed replaces the old value.
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

void InvoicePane::redraw()
{
    // Hiding a row with the focus moves the focus, and a field taking it selects its row: that comes
    // back here while the rows are being walked.
    if (_redrawing) {
        // Only noted here; the outer call makes another pass once its walk is over. If dropping
        // row A sends the focus into row B, B becomes the selected key at once and the second pass
        // paints it. The loop ends with the first pass that causes no further request.
        _redrawAgain = true;
        return;
    }
    _redrawing = true;
    do {
        _redrawAgain = false;
        redrawOnce();
    } while (_redrawAgain);
    _redrawing = false;
}

void InvoicePane::redrawOnce()
{
    // A copy held for the whole pass, so a cart change in the middle of it cannot disturb the
    // loops below.
    const QList<CartLine> lines = _cart ? _cart->lines() : QList<CartLine>();

    // The selection follows every addition or merge, and goes with its line.
    if (_cart && _cart->lastAddedKey() && _cart->lastAddedKey() != _lastSeenAddedKey) {
        // Remembering the key means it takes the selection once. If adding tea selects tea and the
        // seller then picks coffee, the redraw after an edit to coffee's quantity leaves coffee
        // selected.
        _lastSeenAddedKey = _cart->lastAddedKey();
        _selectedKey = _lastSeenAddedKey;
    }
    QList<QString> keys;
    keys.reserve(lines.size());
    for (const CartLine &line : lines)
        keys.append(line.key);
    const QSet<QString> present(keys.cbegin(), keys.cend());
    // Runs after the last added key is adopted, so a key that is no longer in the cart does not
    // stay selected. With the selection gone, paintActions() below disables the line actions.
    if (_selectedKey && !present.contains(*_selectedKey))
        _selectedKey.reset();

    // Rows of lines that went; deleted later, since the edit that removed a line may be running in its row.
    for (auto it = _rows.begin(); it != _rows.end();) {
        if (!present.contains(it.key())) {
            // The focus leaves with its line instead of jumping into a neighbour's field.
            QWidget *focused = QApplication::focusWidget();
            // Done before the row is hidden, since hiding is what makes Qt look for another widget
            // to focus.
            if (focused && it.value()->isAncestorOf(focused))
                focused->clearFocus();
            _lineColumn->removeWidget(it.value());
            it.value()->hide();
            it.value()->deleteLater();
            // erase() returns the next position, so only the other branch steps forward.
            it = _rows.erase(it);
        } else {
            ++it;
        }
    }
    for (const CartLine &line : lines) {
        InvoiceLineRow *row = _rows.value(line.key);
        if (!row) {
            // Not in the layout yet. A new key makes the key list differ from _order, so the step
            // below places it in this same pass.
            row = new InvoiceLineRow(_cart, line, _lines);
            // The connection outlives this pass and its list of lines, so it needs a key of its
            // own.
            const QString key = line.key;
            connect(row, &InvoiceLineRow::selectRequested, this, [this, key] { select(key); });
            _rows.insert(line.key, row);
        }
        // Every row is updated, not just the changed one, because a moved selection has to be
        // cleared on one row and set on another. An unchanged row returns early.
        row->update(line, _selectedKey == line.key);
    }
    if (keys != _order) {
        // Lines only come at the end or go, but keep the layout in cart order whatever happens.
        for (const QString &key : std::as_const(keys))
            _lineColumn->removeWidget(_rows.value(key));
        // All rows were taken out above, so index i is the exact place and the stretch slides to
        // the end. With a, b, c and b deleted, a goes to 0, c to 1 and the stretch is at 2.
        for (int i = 0; i < keys.size(); ++i) {
            InvoiceLineRow *row = _rows.value(keys.at(i));
            _lineColumn->insertWidget(i, row);
            row->show();
        }
        _order = keys;
    }

    const bool hasLines = !lines.isEmpty();
    // Counts lines, not pieces: three teas on one line and one coffee give 2.
    _title->setText(uiText(this, QStringLiteral("Invoice (%1)"), QStringLiteral("الفاتورة (%1)")).arg(lines.size()));
    _clear->setVisible(hasLines);
    _scroll->setVisible(hasLines);
    _empty->setVisible(!hasLines);
    _actions->setVisible(hasLines);
    paintActions();

    const double subtotal = _cart ? _cart->subtotal() : 0;
    const double tax = _cart ? _cart->taxAmount() : 0;
    const double total = _cart ? _cart->total() : 0;
    const double rate = _cart ? _cart->taxRateEffective() : 0;
    const bool mixed = _cart && _cart->rateMixed();
    // The rate is already a percentage and is rounded for display: 15 shows as 15%, 14.6 too. The
    // three values go into one arg() call, which fills the places in a single pass, so the percent
    // sign inside the rate is not taken for a place marker.
    _breakdown->setText(
        uiText(this, QStringLiteral("Before tax %1 · tax %2 = %3"), QStringLiteral("قبل الضريبة %1 · ضريبة %2 = %3"))
            .arg(isolated(formatMoney(subtotal)), isolated(QString::number(qRound64(rate)) + QLatin1Char('%')),
                 isolated(formatMoney(tax))));
    _total->setText(formatMoney(total));
    // The same mixed-rate test also makes canPay() false, so the warning explains the disabled
    // button beneath it.
    _mixed->setVisible(mixed);
    _payment->setEnabled(canPay());
}

bool InvoicePane::canPay() const
{
    // The one rule for both the button's state and payIfAllowed(): a cart with at least one line,
    // a single tax rate and no scans pending. The shift is left out on purpose of _pay(), which
    // answers a missing one with a dialog instead of a dead button.
    return _cart && !_scansPending && !_cart->lines().isEmpty() && !_cart->rateMixed();
}

void InvoicePane::setScansPending(bool pending)
{
    _scansPending = pending;
    // Rows and totals do not depend on pending scans, so the button alone is refreshed.
    // redrawOnce() applies the same test, so a cart change in the meantime does not enable it
    // early.
    _payment->setEnabled(canPay());
}

void InvoicePane::payIfAllowed()
{
    // A disabled button blocks clicks by itself; a direct call has no such barrier, so the rule is
    // checked afresh here.
    if (canPay())
        _pay();
}

void InvoicePane::paintActions()
{
    // Icons and style sheets are costly to remake: only when the selection comes or goes.
    const bool enabled = _selectedKey.has_value();
    // _actionsPainted has no value before the first call, so the buttons are painted once even
    // when nothing is selected. Moving the selection from one line to another changes nothing
    // here.
    if (_actionsPainted && *_actionsPainted == enabled)
        return;
    _actionsPainted = enabled;
    struct Look {
        QToolButton *button;
        AppIcon icon;
        QRgb color;
    };
    for (const Look &look :
         {Look{_actionQuantity, AppIcon::Hash, kSecondaryGrey}, Look{_actionPrice, AppIcon::Tag, kSecondaryGrey},
          Look{_actionDiscount, AppIcon::Percent, kSecondaryGrey}, Look{_actionDelete, AppIcon::Delete, kFailureRed}}) {
        // Without a selection all four turn the same grey, so Delete is red only when there is a
        // line to delete.
        const QRgb color = enabled ? look.color : kDisabledGrey;
        look.button->setEnabled(enabled);
        look.button->setIcon(appIcon(look.icon, QColor(color), 20));
        look.button->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; border: none; font-size: 11px; }").arg(cssColor(color)));
    }
}

void InvoicePane::_pay()
{
    if (!_cart || !_scope.controller)
        return;
    const std::optional<PosShift> &shift = _scope.controller->shift();
    // A missing shift and a closed one are treated alike. Opening a shift does not carry on to the
    // checkout from here: the method ends with the dialog call, and payment has to be asked for
    // again.
    if (shift && shift->isOpen())
        openCheckout(this, _scope, *_cart);
    else
        openOpenShiftDialog(this, _scope);
}

void InvoicePane::relabel()
{
    _emptyText->setText(uiText(this, QStringLiteral("Tap a product to add it to the invoice"),
                               QStringLiteral("اضغط على منتج لإضافته للفاتورة")));
    _clear->setText(uiText(this, QStringLiteral("Clear"), QStringLiteral("تفريغ")));
    _actionQuantity->setText(uiText(this, QStringLiteral("Quantity"), QStringLiteral("الكمية")));
    _actionPrice->setText(uiText(this, QStringLiteral("Price"), QStringLiteral("السعر")));
    _actionDiscount->setText(uiText(this, QStringLiteral("Discount"), QStringLiteral("الخصم")));
    _actionDelete->setText(uiText(this, QStringLiteral("Delete"), QStringLiteral("حذف")));
    _totalLabel->setText(uiText(this, QStringLiteral("Total"), QStringLiteral("الإجمالي")));
    _mixed->setText(uiText(this,
                           QStringLiteral("Items with different tax rates can't be combined in one invoice. Separate "
                                          "exempt items into a standalone invoice."),
                           QStringLiteral("لا يمكن جمع أصناف بنسب ضريبة مختلفة في فاتورة واحدة. افصل الأصناف المعفاة "
                                          "في فاتورة مستقلة.")));
    _payment->setText(uiText(this, QStringLiteral("Payment"), QStringLiteral("عملية الدفع")));
    _hint->setText(
        uiText(this, QStringLiteral("Press Enter to pay and issue"), QStringLiteral("اضغط Enter للدفع والإصدار")));
    // The rows hold translated texts of their own and are told here, since they do not listen for
    // the language change themselves.
    for (InvoiceLineRow *row : std::as_const(_rows))
        row->relabel();
    // The title and the tax breakdown mix words with figures and are built in redrawOnce(), so
    // they change language only through a redraw.
    redraw();
}

void InvoicePane::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        relabel();
    QFrame::changeEvent(event);
}

} // namespace tamrik
