#pragma once
// Registry names of the seven platform plugins, in the order the runner registers them with the main
// engine: network connectivity, secondary windows, secure storage, Bluetooth thermal printing, PDF
// printing, display enumeration, URL opening. The same names as the engine's PluginNames.
#include <array>
#include <string_view>

namespace tamrik {

inline constexpr std::array<std::string_view, 7> pluginRegistrationOrder = {
    "network_connectivity", "secondary_windows",   "secure_storage", "bluetooth_thermal_printing",
    "pdf_printing",         "display_enumeration", "url_opening",
};

} // namespace tamrik
