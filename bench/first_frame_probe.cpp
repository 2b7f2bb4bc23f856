// Preloaded (LD_PRELOAD) into a program by the start-up benchmark: once the widget named by
// TAMRIK_PROBE_WIDGET (any window when unset) has painted its first frame, it prints the monotonic
// clock in nanoseconds as "first-frame <ns>" and ends the program at once. The program is not changed.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class FirstFrameProbe : public QObject
{
public:
    explicit FirstFrameProbe(QString widgetName) : _widgetName(std::move(widgetName)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (_seen || event->type() != QEvent::Paint)
            return false;
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !(_widgetName.isEmpty() ? widget->isWindow() : widget->objectName() == _widgetName))
            return false;
        _seen = true;
        // Queued: the frame is done once this paint and the rest of its repaint have run.
        QMetaObject::invokeMethod(this, &FirstFrameProbe::report, Qt::QueuedConnection);
        return false;
    }

private:
    static void report()
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("first-frame %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        std::_Exit(0);
    }

    QString _widgetName;
    bool _seen = false;
};

void installProbe()
{
    auto *probe = new FirstFrameProbe(qEnvironmentVariable("TAMRIK_PROBE_WIDGET"));
    QCoreApplication::instance()->installEventFilter(probe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
