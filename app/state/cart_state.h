#pragma once
// The observable state of one open ticket: its lines, discounts, tax settings, customer and wallet,
// and all the pricing the screens, the checkout and the customer display read. Totals are derived
// from the lines on every read; nothing is cached.
#include "core/change_notifier.h"
#include "models/cart_line.h"
#include "models/customer.h"
#include "models/membership_wallet.h"
#include "models/product.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tamrik {

class CartState : public ChangeNotifier
{
    Q_OBJECT
public:
    // How many units of a product may be sold in total; non-finite means no limit.
    using SellableCap = std::function<double(const Product &)>;

    explicit CartState(QObject *parent = nullptr);

    // Mutations; each notifies as documented on the cart's behaviour table.
    void add(const Product &product);
    void addModified(const Product &product, const QString &modifierLabel, double unitPrice);
    void addManual(const QString &name, double unitPrice);
    void setQuantity(const QString &key, double quantity);
    void setUnitPrice(const QString &key, double price);
    void setLineDiscount(const QString &key, double amount);
    void setOverallDiscount(double amount);
    void remove(const QString &key);
    void clear();
    void setCustomer(std::optional<Customer> customer);
    void setMembership(std::optional<MembershipWallet> membership);
    void setTaxRate(double rate);
    void setTaxInclusive(bool inclusive);

    // Not a notifying change: the selling screen hands the controller's cap in on every rebuild.
    void setSellableCap(SellableCap cap) { _sellableCap = std::move(cap); }
    const SellableCap &sellableCap() const { return _sellableCap; }

    double qtyInCart(const QString &productId) const;

    // A snapshot of the lines in cart order; later changes of the cart do not show in it.
    QList<CartLine> lines() const { return _lines; }
    bool isEmpty() const { return _lines.isEmpty(); }
    double taxRate() const { return _taxRate; }
    bool taxInclusive() const { return _taxInclusive; }
    const std::optional<QString> &lastAddedKey() const { return _lastAddedKey; }
    const std::optional<Customer> &customer() const { return _customer; }
    const std::optional<MembershipWallet> &membership() const { return _membership; }

    double itemsSubtotal() const;
    double overallDiscount() const; // the effective overall discount
    double taxRateEffective() const;
    bool rateMixed() const;
    double subtotal() const;
    double taxAmount() const;
    double total() const;
    double walletCovered() const;

    // Cents as the cart rounds them: round(x * 100 + 1e-9) / 100, halves away from zero.
    static double _r2(double x);

private:
    double _capQty(const Product &product, const QString &lineKey, double requested) const;
    QString _key();
    double _otherLinesQty(const QString &productId, const QString &lineKey) const;
    CartLine *_byKey(const QString &key);
    double _lineRate(const CartLine &line) const;
    // The distinct line rates, at most two collected: callers only ask for "one" or "several".
    int _rateSet(double *single) const;
    double _effRate() const;
    double _effOverallDiscount() const;
    bool _inclusive() const;
    double _netItems() const;
    double _inclusiveGrossTotal() const;

    QList<CartLine> _lines;
    double _overallDiscount = 0;
    double _taxRate = 15;
    bool _taxInclusive = false;
    qint64 _keyCounter = 0;
    SellableCap _sellableCap;
    std::optional<QString> _lastAddedKey;
    std::optional<Customer> _customer;
    std::optional<MembershipWallet> _membership;
};

} // namespace tamrik
