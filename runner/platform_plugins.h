#pragma once
// The seven platform plugins of the main engine, owned by the runner for the life of the program.
#include "engine/app_loader.h"

#include <QObject>

#include <memory>
#include <vector>

namespace tamrik {

class Engine;

class PlatformPlugins
{
public:
    // entry starts the application library in the windows that the secondary-window plugin opens.
    explicit PlatformPlugins(TamrikAppEntry entry);
    ~PlatformPlugins();

    // Registers them in the fixed order: network connectivity, secondary windows, secure storage,
    // Bluetooth thermal printing, PDF printing, display enumeration, URL opening.
    void registerWith(Engine &engine) const;

private:
    std::vector<std::pair<QString, std::unique_ptr<QObject>>> _plugins;
};

} // namespace tamrik
