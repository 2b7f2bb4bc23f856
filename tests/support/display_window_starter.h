#pragma once
// Starts the customer-display window's own entry in each new secondary window, as the application library
// does when the window service starts it with "multi_window".
#include "customer_display/customer_display_window.h"
#include "engine/engine.h"
#include "plugins/secondary_windows/widget_window_service.h"
#include "startup/multi_window_args.h"

namespace tamrik::test {

inline WidgetWindowService::AppStarter displayWindowStarter()
{
    return [](Engine *engine) {
        const auto start = parseMultiWindowArgs(engine->entryArguments());
        if (!start)
            return 1;
        runCustomerDisplayWindow(*engine, start->windowId, start->args);
        return 0;
    };
}

} // namespace tamrik::test
