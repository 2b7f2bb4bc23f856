#pragma once
// The shipping program's engine: Qt. The first view controller makes the QApplication; each one makes an
// Engine with the project's entry arguments, loads the application library with AppLoader and starts it on
// the next turn of the event loop, once the runner has registered the plugins and opened its channel. The
// view is a frameless Qt widget inside a plain native child window, which the runner's main window holds.
#include "engine_host.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QApplication;

namespace tamrik {

class AppLoader;
class Engine;
class PlatformPlugins;

class QtEngineHost final : public EngineHost
{
public:
    QtEngineHost();
    ~QtEngineHost() override;

    HWND createViewController(int width, int height, const EngineProject &project) override;
    std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                       LPARAM lparam) override;
    void setNextFrameCallback(std::function<void()> callback) override;
    void forceRedraw() override;
    void reloadSystemFonts() override;
    unsigned dpiForMonitor(HMONITOR monitor) override;
    void registerPlugin(std::string_view name) override;
    void setMessageHandler(std::string_view channel, MessageHandler handler) override;
    void shutDown() override;

private:
    void ensureApplication();
    void startApp();
    void embed(QWidget *root);
    // Gives the view the client area of the view window, width by height physical pixels.
    void fitView(int width, int height);
    static LRESULT CALLBACK viewWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    std::unique_ptr<QApplication> _application;
    std::unique_ptr<AppLoader> _loader;
    std::unique_ptr<PlatformPlugins> _plugins;
    std::unique_ptr<Engine> _engine;
    // The native child the runner holds, and the Qt view inside it.
    HWND _viewWindow = nullptr;
    std::unique_ptr<QWidget> _view;
    QPointer<QWidget> _root;
    std::function<void()> _nextFrame;
};

} // namespace tamrik
