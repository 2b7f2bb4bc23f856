#pragma once
// The stand-in terminal: id "mock", reports nothing.
#include "customer_display/payment_provider.h"

namespace tamrik {

class MockPaymentProvider : public PaymentProvider
{
    Q_OBJECT
public:
    using PaymentProvider::PaymentProvider;
    QString id() const override { return QStringLiteral("mock"); }
    // Ends the outcome stream: nobody listening hears anything after this.
    void dispose() override { disconnect(this, &PaymentProvider::outcome, nullptr, nullptr); }
};

} // namespace tamrik
