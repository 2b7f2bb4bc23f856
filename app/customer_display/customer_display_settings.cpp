#include "customer_display/customer_display_settings.h"

#include "core/preferences.h"

namespace tamrik {

QCoro::Task<CustomerDisplaySettings> CustomerDisplaySettings::load()
{
    CustomerDisplaySettings settings;
    try {
        Preferences &prefs = Preferences::instance();
        settings.enabled = prefs.getBool(QStringLiteral("customerDisplay.enabled")).value_or(false);
        settings.displayIndex = int(prefs.getInt(QStringLiteral("customerDisplay.displayIndex")).value_or(-1));
    } catch (...) {
        settings = CustomerDisplaySettings{};
    }
    co_return settings;
}

} // namespace tamrik
