#pragma once
// The cashier window's model of the customer display, one per process (built by the start-up, never
// disposed). It follows the selected ticket's cart, knows the company and the display settings, keeps the
// phase (idle, order, or the paid moment after a sale) and publishes a new snapshot on every change: to the
// window manager's push callback and to its observers.
#include "core/change_notifier.h"
#include "customer_display/customer_display_settings.h"
#include "customer_display/display_snapshot.h"
#include "models/company.h"
#include "state/cart_state.h"

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tamrik {

class PaymentProvider;

class CustomerDisplayController : public ChangeNotifier
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPaidDuration{8000};
    using SnapshotCallback = std::function<void(const DisplaySnapshot &)>;

    explicit CustomerDisplayController(CustomerDisplaySettings settings, QObject *parent = nullptr);
    ~CustomerDisplayController() override;

    const CustomerDisplaySettings &settings() const { return _settings; }
    const std::optional<Company> &company() const { return _company; }
    CartState *cart() const { return _cart.data(); }
    DisplayPhase phase() const { return _phase; }
    const std::optional<PaymentView> &payment() const { return _payment; }
    const std::optional<QString> &invoiceNumber() const { return _invoiceNumber; }
    const std::optional<QString> &zatcaQr() const { return _zatcaQr; }
    std::optional<double> paidTotal() const { return _paidTotal; }
    const PaymentProvider &paymentProvider() const { return *_paymentProvider; }
    bool paidTimerActive() const { return _paidTimer.isActive(); }

    // Follow this cart and company. A missing company keeps the one held. Publishes only when the cart
    // or the company changed; another cart ends a paid moment at once.
    void bind(CartState *cart, std::optional<Company> company);
    // Ends the paid moment and follows the cart again.
    void reset();
    // The paid moment after a sale; ends by itself after kPaidDuration unless the cart gets a line first.
    void showPaid(QString invoiceNumber, std::optional<QString> zatcaQr, double total);
    void updateSettings(CustomerDisplaySettings settings);

    // A new snapshot of the current state on every call.
    DisplaySnapshot snapshot() const;

    // Set and cleared by the window manager while a display window is open.
    void setOnSnapshot(SnapshotCallback callback) { _onSnapshot = std::move(callback); }
    bool hasOnSnapshot() const { return bool(_onSnapshot); }

    // Tests shorten the paid moment.
    void setPaidDuration(std::chrono::milliseconds duration) { _paidDuration = duration; }

    void dispose() override;

private:
    void _onCartChanged();
    void _publish();
    void _cancelPaidTimer() { _paidTimer.stop(); }
    bool _cartEmpty() const;

    CustomerDisplaySettings _settings;
    std::optional<Company> _company;
    // A ticket's cart can go away with its ticket; the display then follows no cart.
    QPointer<CartState> _cart;
    QMetaObject::Connection _cartConnection;
    DisplayPhase _phase = DisplayPhase::idle;
    std::optional<PaymentView> _payment;
    std::optional<QString> _invoiceNumber;
    std::optional<QString> _zatcaQr;
    std::optional<double> _paidTotal;
    std::unique_ptr<PaymentProvider> _paymentProvider;
    QTimer _paidTimer;
    std::chrono::milliseconds _paidDuration = kPaidDuration;
    SnapshotCallback _onSnapshot;
};

} // namespace tamrik
