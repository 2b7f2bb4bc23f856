#pragma once
// The seven platform plugins of the main engine, owned by the runner for the life of the program. The
// secure store and the PDF printing are the platform's own (libsodium file or DPAPI; Qt Pdf or the shell).
// Their end is logged plugin by plugin as steps of the program's shutdown, the secondary windows first
// and the connectivity thread, which may be left running, before the rest.
#include "engine/app_loader.h"

#include <QObject>

#include <memory>
#include <vector>

namespace tamrik {

class Engine;
class NetworkInformationConnectivity;

class PlatformPlugins
{
public:
    // entry starts the application library in the windows that the secondary-window plugin opens.
    explicit PlatformPlugins(TamrikAppEntry entry);
    ~PlatformPlugins();

    // Registers the plugin of that registry name with the engine; false for a name that is none of them.
    bool registerPlugin(Engine &engine, const QString &name) const;

private:
    std::vector<std::pair<QString, std::unique_ptr<QObject>>> _plugins;
    NetworkInformationConnectivity *_connectivity = nullptr;
};

} // namespace tamrik
