#include "widget_window_service.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/plugin_names.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace tamrik {
namespace {

// A secondary top-level window; tells its service when it has been closed, by the app or by the user.
class SecondaryWindow : public QWidget
{
public:
    explicit SecondaryWindow(std::function<void()> onClosed) : _onClosed(std::move(onClosed))
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        if (event->isAccepted() && _onClosed)
            std::exchange(_onClosed, {})();
    }

private:
    std::function<void()> _onClosed;
};

// Physical desktop pixels back to Qt's logical ones. The frame came from a display's visible origin times
// its scale, so the display whose origin times scale is the frame's origin gives the scale to divide all
// four values by; a frame that matches no display is logical already.
QRect toLogical(const QRect &frame)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        const qreal dpr = screen->devicePixelRatio();
        if (dpr <= 0 || dpr == 1.0)
            continue;
        const QPoint origin = screen->availableGeometry().topLeft();
        if (qRound(origin.x() * dpr) == frame.x() && qRound(origin.y() * dpr) == frame.y())
            return QRect(qRound(frame.x() / dpr), qRound(frame.y() / dpr), qRound(frame.width() / dpr),
                         qRound(frame.height() / dpr));
    }
    return frame;
}

} // namespace

struct WidgetWindowService::Window {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SecondaryWindow> widget;
};

WidgetWindowService::WidgetWindowService(AppStarter startApp, QObject *parent)
    : WindowService(parent), _startApp(std::move(startApp))
{
}

WidgetWindowService::~WidgetWindowService()
{
    // Widgets (and the app roots inside them) go before their engines.
    for (auto &w : _windows)
        w->widget.reset();
}

WidgetWindowService::Window &WidgetWindowService::existing(qint64 windowId) const
{
    const auto it = _windows.constFind(windowId);
    if (it == _windows.cend())
        throw WindowServiceError("no secondary window with id " + std::to_string(windowId));
    return **it;
}

QWidget *WidgetWindowService::window(qint64 windowId) const
{
    const auto it = _windows.constFind(windowId);
    return it == _windows.cend() ? nullptr : (*it)->widget.get();
}

void WidgetWindowService::forget(qint64 windowId)
{
    _handlers.remove(windowId);
    const auto it = _windows.find(windowId);
    if (it == _windows.end())
        return;
    std::shared_ptr<Window> gone = *it;
    _windows.erase(it);
    // The close may come from inside the window's own code (its key handler): delete on a later turn.
    gone->widget.release()->deleteLater();
    gone->engine.release()->deleteLater();
}

QCoro::Task<qint64> WidgetWindowService::createWindow(QString argument)
{
    co_return open(argument);
}

// Out of the coroutine: g++ 12 mishandles lambda temporaries inside coroutine bodies.
qint64 WidgetWindowService::open(const QString &argument)
{
    if (!_startApp)
        throw WindowServiceError("no application entry to start in a new window");
    const qint64 id = _nextId++;
    auto w = std::make_shared<Window>();
    w->engine = std::make_unique<Engine>(QStringList{QStringLiteral("multi_window"), QString::number(id), argument});
    w->widget = std::make_unique<SecondaryWindow>([this, id] { forget(id); });
    w->engine->plugins().registerPlugin(PluginNames::windows, this);
    QWidget *host = w->widget.get();
    connect(w->engine.get(), &Engine::appStarted, host, [host](QWidget *root) {
        if (root)
            host->layout()->addWidget(root);
    });
    _windows.insert(id, w);
    const int started = _startApp(w->engine.get());
    if (started != 0) {
        forget(id);
        throw WindowServiceError("the application did not start in the new window (code " + std::to_string(started) +
                                 ")");
    }
    return id;
}

QCoro::Task<void> WidgetWindowService::setFrame(qint64 windowId, QRect frame)
{
    QWidget *widget = existing(windowId).widget.get();
    // The frame is the whole window, title bar and borders included, so that it all lands on the display
    // it was sized for. The platform tells their size once the native window exists (on X11 only once a
    // window manager has framed it: none until then).
    widget->winId();
    widget->setGeometry(toLogical(frame) - widget->windowHandle()->frameMargins());
    co_return;
}

QCoro::Task<void> WidgetWindowService::center(qint64 windowId)
{
    QWidget *widget = existing(windowId).widget.get();
    QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect g = widget->geometry();
        g.moveCenter(screen->availableGeometry().center());
        widget->setGeometry(g);
    }
    co_return;
}

QCoro::Task<void> WidgetWindowService::setTitle(qint64 windowId, QString title)
{
    existing(windowId).widget->setWindowTitle(title);
    co_return;
}

QCoro::Task<void> WidgetWindowService::show(qint64 windowId)
{
    existing(windowId).widget->show();
    co_return;
}

QCoro::Task<void> WidgetWindowService::close(qint64 windowId)
{
    existing(windowId).widget->close();
    co_return;
}

QCoro::Task<QList<qint64>> WidgetWindowService::windowIds()
{
    QList<qint64> ids = _windows.keys();
    std::sort(ids.begin(), ids.end());
    co_return ids;
}

QCoro::Task<void> WidgetWindowService::invokeMethod(qint64 windowId, QString method, QString argument)
{
    post(windowId, method, argument);
    co_return;
}

void WidgetWindowService::post(qint64 windowId, const QString &method, const QString &argument)
{
    if (windowId != mainWindowId)
        existing(windowId);
    QMetaObject::invokeMethod(
        this,
        [this, windowId, method, argument] {
            const CallHandler handler = _handlers.value(windowId);
            if (handler)
                handler(method, argument);
        },
        Qt::QueuedConnection);
}

void WidgetWindowService::setMethodHandler(qint64 windowId, CallHandler handler)
{
    if (handler)
        _handlers.insert(windowId, std::move(handler));
    else
        _handlers.remove(windowId);
}

} // namespace tamrik
