#pragma once
// Platform services of one engine, found by name. The runner registers them; screens and services
// receive them through constructors after the composition root looked them up here.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace tamrik {

class PluginRegistry
{
public:
    // The registry does not own the plugin; its owner (the runner, or a test) keeps it alive.
    void registerPlugin(const QString &name, QObject *plugin);
    QObject *find(const QString &name) const;
    template <typename T> T *find(const QString &name) const { return qobject_cast<T *>(find(name)); }
    // Names in registration order.
    QStringList names() const { return _order; }

private:
    QHash<QString, QPointer<QObject>> _plugins;
    QStringList _order;
};

} // namespace tamrik
