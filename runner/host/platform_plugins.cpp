/*
 * Builds the platform services once, keeps them in a list of names and objects, and lends them to
 * an engine by name. Ownership stays with the list, as registerPlugin() passes on a plain pointer.
 * The destructor ends the entries through endStep, and stops the connectivity thread between the
 * windows and the remaining services.
 */
#include "runner/host/platform_plugins.h"

#include "engine/engine.h"
#include "engine/plugin_names.h"
#include "plugins/bluetooth/unavailable_bluetooth_service.h"
#include "plugins/connectivity/network_information_connectivity.h"
#include "plugins/display/screen_display_service.h"
#include "plugins/pdf_printing/platform_pdf_printing.h"
#include "plugins/secondary_windows/widget_window_service.h"
#include "plugins/secure_storage/platform_secure_storage.h"
#include "plugins/url_opener/desktop_url_opener.h"
#include "runner/common/shutdown_watch.h"

namespace tamrik {

PlatformPlugins::PlatformPlugins(TamrikAppEntry entry)
{
    // A missing entry gives 1, which like any other nonzero code means that the application did
    // not start.
    auto startApp = [entry](Engine *engine) { return entry ? entry(engine) : 1; };
    auto connectivity = std::make_unique<NetworkInformationConnectivity>();
    // Taken before the move empties the local pointer. The destructor needs the concrete type to
    // call stop(), which the list's QObject pointer does not offer.
    _connectivity = connectivity.get();
    _plugins.emplace_back(PluginNames::connectivity, std::move(connectivity));
    _plugins.emplace_back(PluginNames::windows, std::make_unique<WidgetWindowService>(startApp));
    _plugins.emplace_back(PluginNames::secureStorage, makePlatformSecureStorage());
    _plugins.emplace_back(PluginNames::bluetooth, std::make_unique<UnavailableBluetoothService>());
    _plugins.emplace_back(PluginNames::pdfPrinting, makePlatformPdfPrinting());
    _plugins.emplace_back(PluginNames::displays, std::make_unique<ScreenDisplayService>());
    _plugins.emplace_back(PluginNames::urlOpener, std::make_unique<DesktopUrlOpener>());
}

PlatformPlugins::~PlatformPlugins()
{
    // Secondary windows (and their engines) go first, while the services they may use still exist.
    for (auto &[name, plugin] : _plugins)
        if (name == PluginNames::windows)
            endStep("customer display (plugin " + name.toStdString() + ")", plugin);
    {
        // The braces end this step before the plugin steps below begin.
        const ShutdownStep step("connectivity thread");
        // The connectivity object is still owned by the list here. When stop() reports failure,
        // the thread is noted as left behind, provided a shutdown watch exists.
        if (!_connectivity->stop())
            if (ShutdownWatch *watch = ShutdownWatch::current())
                watch->leftBehind("the connectivity thread", NetworkInformationConnectivity::kStopLimit);
    }
    for (auto &[name, plugin] : _plugins)
        endStep("plugin " + name.toStdString(), plugin);
}

bool PlatformPlugins::registerPlugin(Engine &engine, const QString &name) const
{
    // An unknown name leaves the engine untouched.
    for (const auto &[pluginName, plugin] : _plugins) {
        if (pluginName == name) {
            engine.plugins().registerPlugin(name, plugin.get());
            return true;
        }
    }
    return false;
}

} // namespace tamrik
