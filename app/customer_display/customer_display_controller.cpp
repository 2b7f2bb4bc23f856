/*
 * Turns cart changes, finished sales and settings into snapshots for the customer. The state
 * setters bind, showPaid, reset and updateSettings, like the cart's change signal, adjust the
 * fields and end in _publish, which builds one snapshot from them. While a sale is shown as paid,
 * a single-shot timer runs, and either its timeout or a new cart line leads back to the cart's own
 * phase. The total then comes from the sale and not from the cart.
 */
#include "customer_display/customer_display_controller.h"

#include "customer_display/mock_payment_provider.h"
#include "state/cart_state.h"

namespace tamrik {

CustomerDisplayController::CustomerDisplayController(CustomerDisplaySettings settings, QObject *parent)
    : ChangeNotifier(parent), _settings(std::move(settings)), _paymentProvider(std::make_unique<MockPaymentProvider>())
{
    _paidTimer.setSingleShot(true);
    _paidTimer.setTimerType(Qt::PreciseTimer); // a coarse one ends the paid moment up to 400 ms off
    connect(&_paidTimer, &QTimer::timeout, this, [this] {
        if (_phase == DisplayPhase::paid)
            reset();
    });
}

CustomerDisplayController::~CustomerDisplayController() = default;

// No cart counts as an empty one, so a display without a ticket goes to idle.
bool CustomerDisplayController::_cartEmpty() const
{
    return !_cart || _cart->isEmpty();
}

void CustomerDisplayController::bind(CartState *cart, std::optional<Company> company)
{
    const bool cartChanged = cart != _cart.data();
    // Company is a value here: a given company that equals the held one changes nothing the customer sees.
    const bool companyChanged = company && company != _company;
    if (cartChanged) {
        // The old cart is cut off first; otherwise its later changes would still move the phase of
        // the new one.
        disconnect(_cartConnection);
        _cart = cart;
        if (cart)
            _cartConnection = connect(cart, &ChangeNotifier::changed, this, &CustomerDisplayController::_onCartChanged);
        _cancelPaidTimer();
        // Must follow the assignment of _cart, because _cartEmpty reads it.
        _phase = _cartEmpty() ? DisplayPhase::idle : DisplayPhase::order;
        _payment.reset();
        _invoiceNumber.reset();
        _zatcaQr.reset();
        _paidTotal.reset();
    }
    if (company)
        _company = std::move(company);
    if (cartChanged || companyChanged)
        _publish();
}

void CustomerDisplayController::_onCartChanged()
{
    if (_phase == DisplayPhase::paid) {
        // The checkout empties the cart right after showPaid: the paid moment stays.
        if (_cartEmpty())
            return;
        // A line in the cart during the paid moment means the next sale has begun: the old invoice
        // data goes, and the timer stops so that it has nothing left to end.
        _cancelPaidTimer();
        _payment.reset();
        _invoiceNumber.reset();
        _zatcaQr.reset();
        _paidTotal.reset();
        _phase = DisplayPhase::order;
    } else {
        _phase = _cartEmpty() ? DisplayPhase::idle : DisplayPhase::order;
    }
    _publish();
}

void CustomerDisplayController::showPaid(QString invoiceNumber, std::optional<QString> zatcaQr, double total)
{
    _phase = DisplayPhase::paid;
    _invoiceNumber = std::move(invoiceNumber);
    _zatcaQr = std::move(zatcaQr);
    _paidTotal = total;
    _cancelPaidTimer();
    // A second sale during the paid moment gets the full duration again, counted from here.
    _paidTimer.start(_paidDuration);
    _publish();
}

void CustomerDisplayController::reset()
{
    _cancelPaidTimer();
    _payment.reset();
    _invoiceNumber.reset();
    _zatcaQr.reset();
    _paidTotal.reset();
    // Falls back to what the cart holds now: lines added in the meantime give order, an empty cart
    // gives idle.
    _phase = _cartEmpty() ? DisplayPhase::idle : DisplayPhase::order;
    _publish();
}

void CustomerDisplayController::updateSettings(CustomerDisplaySettings settings)
{
    _settings = std::move(settings);
    _publish();
}

DisplaySnapshot CustomerDisplayController::snapshot() const
{
    DisplaySnapshot s;
    s.storeName = _company ? _company->name : QString();
    s.currency = QStringLiteral("ر.س");
    if (_settings.showLogo && !_settings.logoDataUri.isEmpty())
        s.logoDataUri = _settings.logoDataUri;
    s.accentColor = _settings.accentColorValue;
    s.theme = _settings.theme;
    s.logoShape = _settings.logoShape;
    s.welcomeMessage = _settings.welcomeMessage;
    s.promoText = _settings.promoText;
    s.showQr = _settings.showQr;
    s.showLogo = _settings.showLogo;
    s.promos = _settings.promos;
    // Without a company the setting alone decides; a known company with tax disabled hides the tax
    // even when the setting is on.
    s.showTax = _settings.showTax && (!_company || _company->taxEnabled);
    s.phase = _phase;
    if (CartState *cart = _cart.data()) {
        // The line total takes the discount off the whole line, not off one unit: 3 at 10.0 with
        // an effective discount of 5.0 gives 25.0.
        for (const CartLine &line : cart->lines()) {
            s.lines.append({line.key, line.name, line.quantity, line.unitPrice,
                            line.unitPrice * line.quantity - line.effectiveDiscount(), line.notes});
        }
        s.lastAddedKey = cart->lastAddedKey();
        s.subtotal = cart->itemsSubtotal();
        s.discount = cart->overallDiscount();
        if (s.showTax) {
            s.tax = cart->taxAmount();
            s.taxRate = cart->taxRateEffective();
        }
    }
    // The amount handed to showPaid is used because the checkout empties the cart, whose total no
    // longer describes the sale.
    if (_phase == DisplayPhase::paid)
        s.total = _paidTotal.value_or(0);
    else
        s.total = _cart ? _cart->total() : 0;
    s.payment.reset();
    s.invoiceNumber = _invoiceNumber;
    s.zatcaQr = _zatcaQr;
    return s;
}

void CustomerDisplayController::_publish()
{
    if (isDisposed())
        return;
    // The push callback and this publish share one snapshot; observers are told afterwards and
    // read the state themselves.
    const DisplaySnapshot s = snapshot();
    if (_onSnapshot)
        _onSnapshot(s);
    notifyListeners();
}

void CustomerDisplayController::dispose()
{
    // Timer, cart connection and callback are released before the base class is disposed, so none
    // of them can start another publish.
    _cancelPaidTimer();
    disconnect(_cartConnection);
    _cart.clear();
    _paymentProvider->dispose();
    _onSnapshot = nullptr;
    ChangeNotifier::dispose();
}

} // namespace tamrik
