/*
 * Starts the display window: looks up the window service, builds the root widget from the decoded
 * seed and lets the engine run it.
 */
#include "customer_display/customer_display_window.h"

#include "customer_display/customer_display_app.h"
#include "engine/engine.h"
#include "engine/plugin_names.h"
#include "engine/window_service.h"

namespace tamrik {

void runCustomerDisplayWindow(Engine &engine, qint64 windowId, const QJsonObject &args)
{
    auto *windows = engine.plugins().find<WindowService>(PluginNames::windows);
    auto *root = new CustomerDisplayApp(windows, windowId, CustomerDisplayApp::seedFrom(args));
    root->setProperty("windowId", windowId);
    // The arguments are kept as received, even when the seed could not be decoded.
    root->setProperty("args", args.toVariantMap());
    engine.runApp(root);
}

} // namespace tamrik

extern "C" Q_DECL_EXPORT void secondaryDisplayMain() {}
