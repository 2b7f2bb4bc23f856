#pragma once
// The observable state of the customer display. Stand-in until the customer-display subsystem lands: it
// holds the settings and starts idle; it publishes nothing and opens no window.
#include "core/change_notifier.h"
#include "customer_display/customer_display_settings.h"

namespace tamrik {

class CustomerDisplayController : public ChangeNotifier
{
    Q_OBJECT
public:
    explicit CustomerDisplayController(CustomerDisplaySettings settings, QObject *parent = nullptr)
        : ChangeNotifier(parent), _settings(std::move(settings))
    {
    }
    const CustomerDisplaySettings &settings() const { return _settings; }

private:
    CustomerDisplaySettings _settings;
};

} // namespace tamrik
