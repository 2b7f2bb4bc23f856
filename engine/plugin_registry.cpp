/*
 * Maps names to weakly held plugins and remembers the order of first registration; a destroyed
 * plugin is found as null.
 */
#include "engine/plugin_registry.h"

namespace tamrik {

void PluginRegistry::registerPlugin(const QString &name, QObject *plugin)
{
    if (!_plugins.contains(name))
        _order.append(name);
    _plugins.insert(name, plugin);
}

QObject *PluginRegistry::find(const QString &name) const
{
    return _plugins.value(name).data();
}

} // namespace tamrik
