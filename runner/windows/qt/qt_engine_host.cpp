#include "qt_engine_host.h"

#include "engine/app_loader.h"
#include "engine/engine.h"
#include "engine/file_writes.h"
#include "message_loop.h"
#include "runner/common/shutdown_watch.h"
#include "runner/host/first_frame.h"
#include "runner/host/messenger_bridge.h"
#include "runner/host/platform_plugins.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QtGui/private/qfontdatabase_p.h>
#include <QtGui/private/qhighdpiscaling_p.h>

#include <cstdio>
#include <utility>

namespace tamrik {
namespace {

const wchar_t kViewWindowClass[] = L"TamrikEngineView";
// Posted to the view window when the DPI changed: Qt learns of the new screen only after the runner's
// window has taken its new size.
constexpr UINT kFitViewMessage = WM_APP + 1;

void reportFailure(const QString &what)
{
    std::fprintf(stderr, "Tamrik POS: %s\n", qPrintable(what));
    std::fflush(stderr);
}

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

HWND nativeWindowOf(QWidget *widget)
{
    return reinterpret_cast<HWND>(widget->winId());
}

void registerViewWindowClass(WNDPROC procedure)
{
    static const bool registered = [procedure] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kViewWindowClass;
        return RegisterClassW(&windowClass) != 0;
    }();
    (void)registered;
}

using GetDpiForMonitorFunction = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);

GetDpiForMonitorFunction getDpiForMonitor()
{
    static const GetDpiForMonitorFunction function = [] {
        const HMODULE shcore = LoadLibraryW(L"shcore.dll");
        if (!shcore)
            return GetDpiForMonitorFunction(nullptr);
        return reinterpret_cast<GetDpiForMonitorFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(shcore, "GetDpiForMonitor")));
    }();
    return function;
}

// Sent only to top-level windows, so the view, a child, hears of them from the runner's window.
bool reachesOnlyTopLevels(UINT message)
{
    return message == WM_SETTINGCHANGE || message == WM_THEMECHANGED || message == WM_SYSCOLORCHANGE ||
           message == WM_DISPLAYCHANGE;
}

} // namespace

QtEngineHost::QtEngineHost() = default;

QtEngineHost::~QtEngineHost()
{
    shutDown();
}

void QtEngineHost::ensureApplication()
{
    if (_application)
        return;
    // A library that cannot be loaded is reported on the console, never in a system dialog box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // Before anything looks up the app-data folder, which is named after them.
    QCoreApplication::setOrganizationName(QStringLiteral("com.tamrik"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamrik POS"));
    // The entry arguments travel in the project. Text is drawn by FreeType, as on Linux: the receipt's
    // raster is then the same dots on every till, and each Cairo face keeps the weight its file gives,
    // which the system's font registration does not always keep.
    static char programName[] = "tamrik_pos";
    static char platformOption[] = "-platform";
    static char platform[] = "windows:fontengine=freetype";
    static char *argv[] = {programName, platformOption, platform, nullptr};
    static int argc = 3;
    _application = std::make_unique<QApplication>(argc, argv);
    // The runner's window and its message loop decide when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    registerViewWindowClass(&QtEngineHost::viewWindowProc);
}

HWND QtEngineHost::createViewController(int width, int height, const EngineProject &project)
{
    shutDown();
    ensureApplication();
    const QString library = QDir(QCoreApplication::applicationDirPath())
                                .filePath(QDir::fromNativeSeparators(QString::fromStdWString(project.appLibraryPath)));
    auto loader = std::make_unique<AppLoader>(library);
    if (!loader->load()) {
        reportFailure(loader->errorText());
        return nullptr;
    }
    _loader = std::move(loader);
    _plugins = std::make_unique<PlatformPlugins>(_loader->entry());
    QStringList arguments;
    for (const std::string &argument : project.entryArguments)
        arguments.append(fromUtf8(argument));
    _engine = std::make_unique<Engine>(arguments);
    QObject::connect(_engine.get(), &Engine::appStarted, _engine.get(), [this](QWidget *root) { embed(root); });

    // A message-only child until the runner's window takes it.
    _viewWindow = CreateWindowExW(0, kViewWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                                  height, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
    if (!_viewWindow) {
        reportFailure(QStringLiteral("cannot create the engine's view window (error %1)").arg(GetLastError()));
        shutDown();
        return nullptr;
    }
    _view = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(_view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Made natively a child of the view window; Qt then treats its window as embedded, not top-level, and
    // still activates it and gives it the keyboard.
    const HWND qtWindow = nativeWindowOf(_view.get());
    const LONG_PTR style = GetWindowLongPtrW(qtWindow, GWL_STYLE);
    SetWindowLongPtrW(qtWindow, GWL_STYLE, (style & ~LONG_PTR(WS_POPUP)) | WS_CHILD | WS_CLIPCHILDREN);
    SetParent(qtWindow, _viewWindow);
    // Qt looks at its window's parent when the window moves in the Z order.
    SetWindowPos(qtWindow, HWND_TOP, 0, 0, width, height, SWP_NOACTIVATE | SWP_FRAMECHANGED);
    fitView(width, height);
    _view->show();
    // The app starts once the runner has registered the plugins and opened its channel.
    QTimer::singleShot(0, _engine.get(), [this] { startApp(); });
    return _viewWindow;
}

void QtEngineHost::fitView(int width, int height)
{
    // The runner measures in physical pixels, Qt lays out in logical ones scaled by its screen's DPI.
    const QRect logical = QHighDpi::fromNativeWindowGeometry(QRect(0, 0, width, height), _view->windowHandle());
    _view->setGeometry(logical);
    // The scale's rounding may miss the client area by a pixel; the native window takes it exactly.
    SetWindowPos(nativeWindowOf(_view.get()), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void QtEngineHost::startApp()
{
    if (const int code = _loader->entry()(_engine.get()); code != 0) {
        reportFailure(QStringLiteral("the application did not start (code %1)").arg(code));
        endMessageLoop(1);
    }
}

void QtEngineHost::embed(QWidget *root)
{
    if (!root || !_view)
        return;
    _root = root;
    _view->layout()->addWidget(root);
    if (_nextFrame)
        FirstFrame::callAfter(root, std::exchange(_nextFrame, {}));
    // The runner's window stays hidden until this frame, so it is painted off screen.
    FirstFrame::renderOffScreen(root);
}

LRESULT CALLBACK QtEngineHost::viewWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto *self = reinterpret_cast<QtEngineHost *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    QWidget *view = self ? self->_view.get() : nullptr;
    switch (message) {
    case WM_SIZE:
        // Through Qt, which otherwise keeps the size it last set on its window.
        if (view)
            self->fitView(LOWORD(lparam), HIWORD(lparam));
        return 0;
    case kFitViewMessage:
        if (view) {
            RECT area{};
            GetClientRect(window, &area);
            self->fitView(area.right, area.bottom);
        }
        return 0;
    case WM_SETFOCUS:
        if (view)
            SetFocus(nativeWindowOf(view));
        return 0;
    case WM_ERASEBKGND:
        return 1; // the view paints all of it
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

std::optional<LRESULT> QtEngineHost::handleTopLevelWindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (_view && reachesOnlyTopLevels(message))
        SendMessageW(nativeWindowOf(_view.get()), message, wparam, lparam);
    if (_viewWindow && message == WM_DPICHANGED)
        PostMessageW(_viewWindow, kFitViewMessage, 0, 0);
    return std::nullopt;
}

void QtEngineHost::setNextFrameCallback(std::function<void()> callback)
{
    _nextFrame = std::move(callback);
    if (_root)
        FirstFrame::callAfter(_root, std::exchange(_nextFrame, {}));
}

void QtEngineHost::forceRedraw()
{
    if (!_root)
        return; // the root's arrival paints it
    _root->update();
    FirstFrame::renderOffScreen(_root);
}

void QtEngineHost::reloadSystemFonts()
{
    if (_application)
        QFontDatabasePrivate::instance()->invalidate();
}

unsigned QtEngineHost::dpiForMonitor(HMONITOR monitor)
{
    UINT x = USER_DEFAULT_SCREEN_DPI;
    UINT y = USER_DEFAULT_SCREEN_DPI;
    const GetDpiForMonitorFunction query = getDpiForMonitor();
    if (!query || !monitor || FAILED(query(monitor, 0 /* effective DPI */, &x, &y)))
        return USER_DEFAULT_SCREEN_DPI;
    return x;
}

void QtEngineHost::registerPlugin(std::string_view name)
{
    if (_plugins && _engine && !_plugins->registerPlugin(*_engine, fromUtf8(name)))
        reportFailure(QStringLiteral("no platform plugin is named %1").arg(fromUtf8(name)));
}

void QtEngineHost::setMessageHandler(std::string_view channel, MessageHandler handler)
{
    if (_engine)
        setWireMessageHandler(_engine->messenger(), fromUtf8(channel), std::move(handler));
}

void QtEngineHost::shutDown()
{
    _nextFrame = {};
    // The app's root goes with the view (the application library's objects, its store among them), and the
    // windows the plugins opened before the engine.
    endStep("app view", _view);
    if (_viewWindow) {
        SetWindowLongPtrW(_viewWindow, GWLP_USERDATA, 0);
        DestroyWindow(_viewWindow);
        _viewWindow = nullptr;
    }
    endStep("plugins", _plugins);
    endStep("main engine", _engine);
    endStep("app library", _loader);
}

std::unique_ptr<EngineHost> makeEngineHost()
{
    return std::make_unique<QtEngineHost>();
}

bool stopEngineFileWrites(std::chrono::milliseconds limit)
{
    return stopFileWrites(limit);
}

} // namespace tamrik
