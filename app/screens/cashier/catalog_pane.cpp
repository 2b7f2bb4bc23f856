/*
 * Puts products on the current ticket from a search and scan field, a manual name and price row
 * and a grid of cards. Typing and category taps only narrow what updateGrid hands to the grid.
 * Enter sends the text to the scan queue, whose codes go through resolveScan to addToTicket, where
 * a card tap ends too. These coroutines hold their ticket by weak pointer and check what they need
 * after a wait, since pane or ticket may be gone by then. Enter in the empty field asks for
 * payment, held back until the queue is idle.
 */
#include "screens/cashier/catalog_pane.h"

#include "components/accessible_names.h"
#include "components/app_icons.h"
#include "components/app_toast.h"
#include "components/modifier_picker.h"
#include "components/product_grid.h"
#include "components/ui_text.h"
#include "core/arabic_digits.h"
#include "core/detached_task.h"
#include "core/digit_formatters.h"
#include "screens/cashier/category_bar.h"
#include "screens/cashier/pos_colors.h"
#include "screens/cashier/scan_queue.h"
#include "state/cart_state.h"
#include "state/pos_controller.h"
#include "theme/app_theme.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tamrik {

namespace {

const QString kArea = QStringLiteral("[pos]");

} // namespace

CatalogPane::CatalogPane(PosScope scope, QWidget *parent) : QWidget(parent), _scope(scope)
{
    setObjectName(QStringLiteral("catalogPane"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("productSearch"));
    _search->setMinimumHeight(42);
    _searchIcon = _search->addAction(appIcon(AppIcon::Search, QColor(kSecondaryGrey), 20), QLineEdit::LeadingPosition);
    _clear = _search->addAction(appIcon(AppIcon::Close, QColor(kSecondaryGrey), 18), QLineEdit::TrailingPosition);
    _clear->setObjectName(QStringLiteral("productSearchClear"));
    _clear->setVisible(false);
    connect(_clear, &QAction::triggered, this, [this] { _search->clear(); });
    connect(_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        _query = text;
        _clear->setVisible(!_query.isEmpty());
        updateGrid();
    });
    connect(_search, &QLineEdit::returnPressed, this, &CatalogPane::_onScan);
    _search->installEventFilter(this);
    column->addWidget(_search);

    auto *manual = new QHBoxLayout;
    manual->setSpacing(8);
    _manualName = new QLineEdit(this);
    _manualName->setObjectName(QStringLiteral("manualName"));
    manual->addWidget(_manualName, 1);
    _manualPrice = new QLineEdit(this);
    _manualPrice->setObjectName(QStringLiteral("manualPrice"));
    _manualPrice->setFixedWidth(140);
    _manualPrice->setAlignment(Qt::AlignCenter);
    // Left to right in the Arabic layout too, so the digits and the decimal point keep their
    // order.
    _manualPrice->setLayoutDirection(Qt::LeftToRight);
    _manualPrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    attachFormatter(_manualPrice, std::make_shared<WesternDigitsFormatter>(true));
    connect(_manualPrice, &QLineEdit::returnPressed, this, &CatalogPane::_addManual);
    manual->addWidget(_manualPrice);
    _manualAdd = new QPushButton(this);
    _manualAdd->setObjectName(QStringLiteral("manualAdd"));
    _manualAdd->setIcon(appIcon(AppIcon::Plus, AppTheme::kOutlinedText, 18));
    _manualAdd->setCursor(Qt::PointingHandCursor);
    // A click does not take the focus, so the field in use keeps the keyboard.
    _manualAdd->setFocusPolicy(Qt::TabFocus);
    AppTheme::markOutlined(_manualAdd);
    _manualAdd->setStyleSheet(QStringLiteral("QPushButton { padding: 6px 14px; background: white; }"));
    connect(_manualAdd, &QPushButton::clicked, this, &CatalogPane::_addManual);
    manual->addWidget(_manualAdd);
    column->addLayout(manual);

    _categories = new CategoryBar(this);
    connect(_categories, &CategoryBar::chosen, this, [this](const std::optional<QString> &id) {
        _category = id;
        refresh();
    });
    column->addWidget(_categories);

    PosController *controller = _scope.controller;
    // The callbacks hold the bare controller pointer, so the controller must live for as long as
    // the grid may call them.
    _grid = new ProductGrid(
        [controller](const QString &id, const std::optional<QString> &updatedAt) {
            return controller->productImage(id, updatedAt);
        },
        [this](const Product &product) { onCardTap(product); },
        [controller](const Product &product) { return controller->soldOut(product); }, this);
    column->addWidget(_grid, 1);
    _scans = new ScanQueue(
        [this](QString code, QPointer<CartState> cart) { return resolveScan(std::move(code), std::move(cart)); }, this);
    connect(_scans, &ScanQueue::busyChanged, this, [this](bool busy) {
        emit scanning(busy);
        if (busy)
            return;
        // The payment goes ahead only if the ticket that asked for it is still the current one;
        // after a switch it is dropped. The first test rules out two null pointers, which would
        // compare equal.
        const bool pay = _payAfterScans && _payAfterScans == _cart;
        // Cleared before the signal, so one Enter pays once even if a slot sets off new scans.
        _payAfterScans = nullptr;
        if (pay)
            emit payRequested();
    });
    relabel();
    refresh();
}

// Codes already queued keep the ticket they were scanned for; only later taps, scans and manual
// lines go to this one.
void CatalogPane::setCart(CartState *cart)
{
    _cart = cart;
}

void CatalogPane::refresh()
{
    PosController *controller = _scope.controller;
    const QList<Category> &categories = controller->categories();
    _categories->setVisible(!categories.isEmpty());
    _categories->setCategories(categories, _category);
    // Tab goes from the chips into the grid, whenever the chips were made.
    QWidget::setTabOrder(_categories->lastTabStop(), _grid);
    // updateGrid reads the filter, so the products and the sold-out marks are both set before it
    // runs.
    _filter.setProducts(controller->products());
    _filter.markSoldOut([controller](const Product &p) { return controller->soldOut(p); },
                        controller->soldOutRevision());
    updateGrid();
}

void CatalogPane::updateGrid()
{
    // These are positions in the filter's product list, so they mean something only together with
    // that list. That is why the list is compared and remembered along with them.
    QList<qsizetype> shown = _filter.visible(_category, _query);
    // The screen refreshes the pane on every change of the cart or the controller; most change nothing here.
    const quint64 revision = _scope.controller->soldOutRevision();
    // Two empty lists are compared by size alone: Qt 6.4 hands memcmp the null data of an empty one.
    const bool sameShown = shown.isEmpty() ? _gridShows.isEmpty() : _gridShows == shown;
    // constData compares the addresses of the shared buffers, not the products, so the test costs
    // nothing per product. _gridCatalog keeps its buffer alive, so a new list cannot turn up at
    // the same address and pass for the old one. _gridRevision starts empty and equals no
    // revision, so the first call fills the grid.
    if (_gridRevision == revision && sameShown && _gridCatalog.constData() == _filter.products().constData())
        return;
    _gridRevision = revision;
    _gridShows = shown;
    _gridCatalog = _filter.products();
    _grid->setProducts(_filter.products(), std::move(shown));
}

QList<Product> CatalogPane::_visible() const
{
    QList<Product> out;
    for (const qsizetype i : _filter.visible(_category, _query))
        out.append(_filter.products().at(i));
    return out;
}

void CatalogPane::focusSearch()
{
    _search->setFocus(Qt::OtherFocusReason);
    // Whatever the field holds is replaced by the next scan, not added to.
    _search->selectAll();
}

void CatalogPane::onCardTap(const Product &product)
{
    if (_scope.controller->soldOut(product)) {
        showAppToast(this, uiText(this, QStringLiteral("Out of stock"), QStringLiteral("نفذ من المخزون")), true);
        return;
    }
    // The tap returns at once, while the coroutine may go on loading options or waiting for the
    // picker.
    startDetached(_tapProduct(product), kArea);
}

QCoro::Task<void> CatalogPane::_tapProduct(Product product)
{
    // The ticket is fixed at the tap: switching tickets while the picker is open does not redirect
    // the product.
    return addToTicket(std::move(product), _cart);
}

// Both parameters are taken by value, because the coroutine can still be suspended after the
// caller's own objects are gone.
QCoro::Task<void> CatalogPane::addToTicket(Product product, QPointer<CartState> cart)
{
    QPointer<CatalogPane> self(this);
    PosController *controller = _scope.controller;
    if (!cart)
        co_return;
    // A cap that is not finite sets no limit. With a cap of 3, a ticket that holds 3 is refused
    // and one that holds 2 goes on.
    const double cap = controller->sellableCap(product);
    if (controller->soldOut(product) || (std::isfinite(cap) && cart->qtyInCart(product.id) >= cap)) {
        showAppToast(
            this,
            uiText(this, QStringLiteral("This product is out of stock"), QStringLiteral("هذا المنتج نفذ من المخزون")),
            true);
        co_return;
    }
    if (!product.hasModifiers) {
        cart->add(product);
        co_return;
    }
    const bool ready = co_await controller->ensureModifiers(product);
    // The event loop ran during the wait, so the pane may be destroyed or the ticket closed;
    // neither is touched before this test.
    if (!self || !cart)
        co_return;
    if (!ready) {
        // When the options did not load, an online till sells the plain product, while an offline
        // one tells the cashier and adds nothing.
        if (controller->online())
            cart->add(product);
        else
            showAppToast(self,
                         uiText(self,
                                QStringLiteral("Couldn't load this product's options — connect to the internet once "
                                               "to enable them"),
                                QStringLiteral("تعذّر تحميل خيارات هذا المنتج — اتصل بالإنترنت مرة واحدة لتفعيلها")),
                         true);
        co_return;
    }
    // The controller keeps the loaded options on its own copy of the product.
    Product withOptions = product;
    // Only a product that came without options is looked up. If its id is not in the catalog, the
    // picker gets it as it came.
    if (withOptions.modifierGroups.isEmpty()) {
        for (const Product &held : controller->products()) {
            if (held.id == product.id) {
                withOptions = held;
                break;
            }
        }
    }
    const std::optional<ModifierChoice> choice = co_await showModifierPicker(self, withOptions, _categories);
    // No choice means nothing is added. The picker was one more wait, so pane and ticket are
    // tested again.
    if (!self || !cart || !choice)
        co_return;
    // The ticket receives the product as it was passed in; the label and unit price carry what the
    // picker decided.
    cart->addModified(product, choice->label, choice->unitPrice);
}

void CatalogPane::_onScan()
{
    // An Arabic keyboard types the same code in other digits; case still counts.
    const QString code = toAsciiDigits(_query).trimmed();
    if (code.isEmpty())
        return;
    _unmatched.clear();
    // Clearing the field also empties _query through textChanged and lifts the search from the
    // grid, so code has to be taken first.
    _search->clear();
    // The ticket travels with the code, so a switch before its turn comes does not move the item
    // to another ticket.
    _scans->push(code, _cart);
}

QCoro::Task<void> CatalogPane::resolveScan(QString code, QPointer<CartState> cart)
{
    QPointer<CatalogPane> self(this);
    PosController *controller = _scope.controller;
    if (!cart)
        co_return; // its ticket was closed while earlier codes were resolved
    // The loaded catalog comes first, so a code found there needs no lookup. Both sides are
    // compared in ASCII digits: a barcode stored as ١٢٣ matches a scanned 123. The first match in
    // catalog order wins.
    std::optional<Product> found;
    for (const Product &p : controller->products()) {
        if ((p.barcode && toAsciiDigits(*p.barcode) == code) || toAsciiDigits(p.sku) == code) {
            // A copy, since the controller's list may change during the waits below.
            found = p;
            break;
        }
    }
    if (!found) {
        try {
            found = co_await controller->lookupProduct(code);
        } catch (...) {
            found.reset(); // a failed lookup is a code nobody knows
        }
    }
    // Only the pane is tested here; addToTicket tests the ticket itself.
    if (!self)
        co_return;
    if (!found) {
        self->keepUnmatched(code);
        co_return;
    }
    if (controller->soldOut(*found)) {
        showAppToast(
            self,
            uiText(self, QStringLiteral("This product is out of stock"), QStringLiteral("هذا المنتج نفذ من المخزون")),
            true);
        self->keepUnmatched(code);
        co_return;
    }
    // Awaited, not detached, so this code's task ends only when its product is added or refused or
    // the picker is closed.
    co_await self->addToTicket(*found, cart);
}

void CatalogPane::keepUnmatched(const QString &code)
{
    // Not over a code the cashier is typing now; a code kept before is replaced.
    const QString shown = _search->text();
    // The field is overwritten only when it is empty or still shows the last kept code, fully
    // selected. Once the cashier has clicked into that code or changed it, the selection or the
    // text differs and the field is left alone.
    if (!shown.isEmpty() && !(shown == _unmatched && _search->selectedText() == shown))
        return;
    // Through textChanged this also filters the grid by the code.
    _search->setText(code);
    _search->selectAll();
    _unmatched = code;
}

void CatalogPane::_addManual()
{
    const QString name = _manualName->text().trimmed();
    if (name.isEmpty() || !_cart)
        return;
    bool ok = false;
    double price = _manualPrice->text().trimmed().toDouble(&ok);
    // An empty or unreadable price counts as 0 and the line is still added: the name "Bag" with no
    // price becomes Bag at 0.
    if (!ok || !std::isfinite(price))
        price = 0;
    _cart->addManual(name, price);
    _manualName->clear();
    _manualPrice->clear();
}

void CatalogPane::relabel()
{
    _search->setPlaceholderText(uiText(this, QStringLiteral("Search for a product or scan the barcode…"),
                                       QStringLiteral("ابحث عن منتج أو امسح الباركود…")));
    _manualName->setPlaceholderText(
        uiText(this, QStringLiteral("Manual product (unregistered)…"), QStringLiteral("منتج يدوي (غير مسجّل)…")));
    _manualPrice->setPlaceholderText(uiText(this, QStringLiteral("Price (ر.س)"), QStringLiteral("السعر (ر.س)")));
    // The placeholders serve as accessible names as well, so they must be set before this loop.
    for (QLineEdit *field : {_search, _manualName, _manualPrice})
        field->setAccessibleName(field->placeholderText());
    nameFieldAction(_search, _searchIcon, _search->placeholderText());
    nameFieldAction(_search, _clear, uiText(this, QStringLiteral("Clear"), QStringLiteral("مسح")));
    _manualAdd->setText(uiText(this, QStringLiteral("Add"), QStringLiteral("أضف")));
    _grid->relabel();
}

bool CatalogPane::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the empty field pays; with a code in it, the field's own Enter scans it. A held key pays once:
    // its repeats would reach the field again while the checkout opens.
    if (watched == _search && event->type() == QEvent::KeyPress && _query.trimmed().isEmpty()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The codes scanned just before belong to this payment: it waits for them.
            if (key->isAutoRepeat())
                return true;
            // While codes are pending, only the ticket is noted; the busyChanged handler in the
            // constructor asks for payment when the queue falls idle.
            if (_scans->idle())
                emit payRequested();
            else
                _payAfterScans = _cart;
            // The key stops here, so the field emits no returnPressed for it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CatalogPane::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        relabel();
    QWidget::changeEvent(event);
}

bool CatalogPane::scansPending() const
{
    return !_scans->idle();
}

} // namespace tamrik
