#pragma once
// One engine per top-level window: the entry arguments, the platform plugins lent to the app,
// the method-channel messenger, and the root view that the app hands over with runApp().
#include "engine/engine_export.h"
#include "engine/messenger.h"
#include "engine/plugin_registry.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace tamrik {

class TAMRIK_ENGINE_EXPORT Engine : public QObject
{
    Q_OBJECT
public:
    explicit Engine(QStringList entryArguments, QObject *parent = nullptr);
    ~Engine() override;

    const QStringList &entryArguments() const { return _arguments; }
    PluginRegistry &plugins() { return _plugins; }
    // Method channels of this engine; the runner's raw-printing channel lives on the main engine's.
    Messenger &messenger() { return _messenger; }

    // Takes the app's UI root; the host window shows it.
    void runApp(QWidget *root);
    QWidget *rootView() const { return _root; }

signals:
    void appStarted(QWidget *root);

private:
    QStringList _arguments;
    PluginRegistry _plugins;
    Messenger _messenger;
    QPointer<QWidget> _root;
};

} // namespace tamrik

// The application library's one exported entry; returns 0 when the app started.
extern "C" {
using TamrikAppEntry = int (*)(tamrik::Engine *engine);
}
#define TAMRIK_APP_ENTRY_SYMBOL "tamrik_app_main"
