/*
 * Holds the lines of a ticket and derives its price from them. Changes to a line find it by key,
 * limit the quantity or amount, then notify. Reads run as a chain: line amounts give the items
 * subtotal, the overall discount comes off, tax is added or split out, and the wallet share is
 * taken from the total. A single effective rate prices the whole ticket, even though lines carry
 * their own rates.
 */
#include "state/cart_state.h"

#include "core/money.h"

#include <algorithm>
#include <cmath>

namespace tamrik {

CartState::CartState(QObject *parent) : ChangeNotifier(parent) {}

double CartState::_r2(double x)
{
    return roundMoneyCart(x);
}

QString CartState::_key()
{
    // The counter is not reset by clear(), so a key kept from a removed line cannot match a newer
    // one.
    return QStringLiteral("l") + QString::number(_keyCounter++);
}

CartLine *CartState::_byKey(const QString &key)
{
    for (CartLine &line : _lines) {
        if (line.key == key)
            return &line;
    }
    return nullptr;
}

double CartState::_otherLinesQty(const QString &productId, const QString &lineKey) const
{
    double sum = 0;
    for (const CartLine &line : _lines) {
        if (line.product && line.product->id == productId && line.key != lineKey)
            sum += line.quantity;
    }
    return sum;
}

double CartState::_capQty(const Product &product, const QString &lineKey, double requested) const
{
    if (!_sellableCap)
        return requested;
    const double cap = _sellableCap(product);
    if (!std::isfinite(cap))
        return requested;
    // The cap covers the product across all its lines. With a cap of 10 and 4 units on other
    // lines, a request for 8 becomes 6; the floor of zero applies when the other lines already
    // exceed the cap.
    const double room = std::max(0.0, cap - _otherLinesQty(product.id, lineKey));
    return std::min(requested, room);
}

double CartState::qtyInCart(const QString &productId) const
{
    double sum = 0;
    for (const CartLine &line : _lines) {
        if (line.product && line.product->id == productId)
            sum += line.quantity;
    }
    return sum;
}

void CartState::add(const Product &product)
{
    for (CartLine &line : _lines) {
        // Only a plain line at the current selling price takes another unit. A line with notes, a
        // discount or a changed price stays apart, so the new unit does not inherit its terms.
        if (line.product && line.product->id == product.id && line.notes.isEmpty() && line.discount == 0 &&
            line.unitPrice == product.sellingPrice) {
            // A merge may also lower a line to what the stock still allows, but never below one unit.
            double q = _capQty(product, line.key, line.quantity + 1);
            if (!(q >= 1))
                q = 1;
            line.quantity = q;
            _lastAddedKey = line.key;
            notifyListeners();
            return;
        }
    }
    // The key is drawn before the cap check: a refused addition still uses one up.
    CartLine line = CartLine::fromProduct(product, _key());
    const double q = _capQty(product, line.key, 1);
    // A refused addition leaves the last added key alone and sends no notification. Room for a
    // fraction, such as 0.5, still adds a line with that quantity.
    if (!(q > 0))
        return;
    line.quantity = q;
    _lastAddedKey = line.key;
    _lines.append(std::move(line));
    notifyListeners();
}

void CartState::addModified(const Product &product, const QString &modifierLabel, double unitPrice)
{
    // No search for a matching line here: the same product and modifier added twice gives two
    // lines.
    CartLine line = CartLine::fromProduct(product, _key());
    line.unitPrice = std::isfinite(unitPrice) ? std::max(0.0, unitPrice) : product.sellingPrice;
    line.notes = modifierLabel;
    const double q = _capQty(product, line.key, 1);
    if (!(q > 0))
        return;
    line.quantity = q;
    _lastAddedKey = line.key;
    _lines.append(std::move(line));
    notifyListeners();
}

void CartState::addManual(const QString &name, double unitPrice)
{
    // No stock cap applies. A negative price is passed on as it is, unlike in addModified; only a
    // non-finite one becomes 0.
    CartLine line = CartLine::adHoc(_key(), name, std::isfinite(unitPrice) ? unitPrice : 0.0);
    _lastAddedKey = line.key;
    _lines.append(std::move(line));
    notifyListeners();
}

void CartState::setQuantity(const QString &key, double quantity)
{
    CartLine *line = _byKey(key);
    if (!line || std::isnan(quantity))
        return;
    if (quantity <= 0) {
        // remove() sends the notification itself, hence the return.
        remove(key);
        return;
    }
    if (line->product) {
        const double capped = _capQty(*line->product, key, quantity);
        // With no stock left at all the request stands; the checkout's stock check has the last word.
        line->quantity = capped > 0 ? capped : quantity;
    } else {
        line->quantity = quantity;
    }
    notifyListeners();
}

void CartState::setUnitPrice(const QString &key, double price)
{
    CartLine *line = _byKey(key);
    if (!line || std::isnan(price))
        return;
    line->unitPrice = std::max(0.0, price);
    notifyListeners();
}

void CartState::setLineDiscount(const QString &key, double amount)
{
    CartLine *line = _byKey(key);
    if (!line || std::isnan(amount))
        return;
    // A line of 3 at 4.00 accepts a discount of at most 12.00. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp requires.
    line->discount = std::clamp(amount, 0.0, std::max(0.0, line->unitPrice * line->quantity));
    notifyListeners();
}

void CartState::setOverallDiscount(double amount)
{
    if (std::isnan(amount))
        amount = 0;
    _overallDiscount = std::clamp(amount, 0.0, std::max(0.0, itemsSubtotal()));
    notifyListeners();
}

void CartState::remove(const QString &key)
{
    _lines.removeIf([&](const CartLine &line) { return line.key == key; });
    notifyListeners();
}

void CartState::clear()
{
    // The tax settings, the stock cap, the key counter and the last added key survive for the next
    // ticket.
    _lines.clear();
    _overallDiscount = 0;
    _customer.reset();
    _membership.reset();
    notifyListeners();
}

void CartState::setCustomer(std::optional<Customer> customer)
{
    _customer = std::move(customer);
    // The wallet goes with the previous customer, so callers must set the customer first and the
    // membership after.
    _membership.reset();
    notifyListeners();
}

void CartState::setMembership(std::optional<MembershipWallet> membership)
{
    _membership = std::move(membership);
    notifyListeners();
}

void CartState::setTaxRate(double rate)
{
    if (rate == _taxRate)
        return;
    _taxRate = rate;
    notifyListeners();
}

void CartState::setTaxInclusive(bool inclusive)
{
    if (inclusive == _taxInclusive)
        return;
    _taxInclusive = inclusive;
    notifyListeners();
}

double CartState::_lineRate(const CartLine &line) const
{
    return line.product ? line.taxRate : _taxRate;
}

// Returns 0 for an empty cart with a nonzero cart rate, 1 with the shared rate in *single, or 2
// once a second rate turns up; *single is meaningful only for 1.
int CartState::_rateSet(double *single) const
{
    // A cart rate of zero turns tax off for the whole ticket, whatever rates its lines carry.
    if (_taxRate == 0) {
        *single = 0;
        return 1;
    }
    int count = 0;
    for (const CartLine &line : _lines) {
        const double rate = _lineRate(line);
        if (count == 0) {
            *single = rate;
            count = 1;
        } else if (rate != *single) {
            return 2;
        }
    }
    return count;
}

bool CartState::rateMixed() const
{
    double single = 0;
    return _rateSet(&single) > 1;
}

double CartState::_effRate() const
{
    double single = 0;
    // An empty or mixed cart falls back to the cart's rate: lines at 5 and 10 under a cart rate of
    // 15 are all taxed at 15.
    return _rateSet(&single) == 1 ? single : _taxRate;
}

double CartState::taxRateEffective() const
{
    return _effRate();
}

bool CartState::_inclusive() const
{
    return _taxInclusive && _effRate() > 0;
}

double CartState::itemsSubtotal() const
{
    double sum = 0;
    for (const CartLine &line : _lines)
        sum += line.unitPrice * line.quantity - line.effectiveDiscount();
    return sum;
}

double CartState::_effOverallDiscount() const
{
    // Limited again on read, because lines may have changed since the discount was set: 20 off a
    // ticket later cut to 15 counts as 15.
    return std::min(std::max(_overallDiscount, 0.0), itemsSubtotal());
}

double CartState::overallDiscount() const
{
    return _effOverallDiscount();
}

double CartState::_inclusiveGrossTotal() const
{
    return itemsSubtotal() - _effOverallDiscount();
}

double CartState::_netItems() const
{
    if (!_inclusive())
        return itemsSubtotal();
    // Each unit price is rounded to its net before it is multiplied. At 15 percent, 3 units at
    // 10.00 give 3 * 8.70 = 26.10, not 30 / 1.15 = 26.09.
    const double f = _effRate() / 100 + 1;
    double sum = 0;
    for (const CartLine &line : _lines)
        sum += line.quantity * _r2(line.unitPrice / f) - _r2(line.effectiveDiscount() / f);
    return sum;
}

double CartState::subtotal() const
{
    if (_inclusive()) {
        const double f = _effRate() / 100 + 1;
        return _netItems() - _r2(_effOverallDiscount() / f);
    }
    return itemsSubtotal() - _effOverallDiscount();
}

double CartState::taxAmount() const
{
    // Tax is the remainder, not rate times net, so that net and tax add up to the gross: 30.00 -
    // 26.10 = 3.90.
    if (_inclusive())
        return _r2(_inclusiveGrossTotal() - subtotal());
    return _r2(subtotal() * _effRate() / 100);
}

double CartState::total() const
{
    // Taken from the gross directly, so rounding the net prices cannot shift what the customer
    // pays.
    if (_inclusive())
        return _r2(_inclusiveGrossTotal());
    return _r2(subtotal() + taxAmount());
}

double CartState::walletCovered() const
{
    if (!_membership || !(_membership->walletBalance > 0))
        return 0;
    const double cartTotal = total();
    double eligible = cartTotal;
    // Without a category list, or with an empty one, the wallet may pay for the whole ticket. With
    // a list, manual lines and products without a category do not qualify.
    if (_membership->categoryIds && !_membership->categoryIds->isEmpty()) {
        const QStringList &ids = *_membership->categoryIds;
        double eligibleItems = 0;
        for (const CartLine &line : _lines) {
            if (line.product && line.product->categoryId && ids.contains(*line.product->categoryId))
                eligibleItems += line.unitPrice * line.quantity - line.effectiveDiscount();
        }
        const double items = itemsSubtotal();
        // Spreads tax and the overall discount in proportion: 40 of 100 in items qualifying on a
        // total of 115 makes 46 eligible, and a wallet holding 30 then covers 30.
        eligible = items > 0 ? cartTotal * (eligibleItems / items) : 0;
    }
    const double share = std::min({_membership->walletBalance, eligible, cartTotal});
    // A wallet never pays a negative share (a cart that nets below zero).
    return std::max(0.0, roundMoney(share));
}

} // namespace tamrik
