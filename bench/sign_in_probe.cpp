// Preloaded (LD_PRELOAD) into the real program by the first sign-in benchmark: when the login screen
// shows, it types TAMRIK_PROBE_USER and TAMRIK_PROBE_PASSWORD and taps "sign in"; once the selling
// screen's grid has painted a frame with product cards, it prints the time from that tap as
// "grid-painted-us <n>" and ends the program at once; "probe-stuck -1" when the login screen does not come
// within TAMRIK_PROBE_TIMEOUT_MS, "probe-stuck -2" when the grid does not.
#include "probe_widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTickMs = 10;
constexpr int kDefaultTimeoutMs = 120000;

using tamrik::bench::shown;

[[noreturn]] void finish(const char *line, long long value)
{
    std::printf("%s %lld\n", line, value);
    std::fflush(stdout);
    std::_Exit(value < 0 ? 3 : 0);
}

bool showsCards(const QWidget *viewport)
{
    for (const QObject *child : viewport->children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        if (w && w->isVisible() && w->objectName().startsWith(QLatin1String("productCard_")))
            return true;
    }
    return false;
}

class SignInProbe : public QObject
{
public:
    SignInProbe()
    {
        _timeoutMs = tamrik::bench::probeTimeoutMs(kDefaultTimeoutMs);
        _clock.start();
        connect(&_timer, &QTimer::timeout, this, &SignInProbe::signIn);
        _timer.start(kTickMs);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!_pressed.isValid() || event->type() != QEvent::Paint)
            return false;
        const auto *widget = qobject_cast<QWidget *>(watched);
        const QWidget *grid = widget ? widget->parentWidget() : nullptr;
        if (!grid || grid->objectName() != QLatin1String("productGrid") || !showsCards(widget))
            return false;
        // Queued: the frame is done once this paint and the rest of its repaint have run.
        QMetaObject::invokeMethod(this, &SignInProbe::report, Qt::QueuedConnection);
        return false;
    }

private:
    void signIn()
    {
        if (_pressed.isValid()) {
            if (_pressed.elapsed() > _timeoutMs)
                finish("probe-stuck", -2);
            return;
        }
        if (_clock.elapsed() > _timeoutMs)
            finish("probe-stuck", -1);
        auto *user = shown<QLineEdit>(QStringLiteral("loginIdentifier"));
        auto *password = shown<QLineEdit>(QStringLiteral("loginPassword"));
        auto *submit = shown<QAbstractButton>(QStringLiteral("loginSubmit"));
        if (!user || !password || !submit || !submit->isEnabled())
            return;
        user->setText(qEnvironmentVariable("TAMRIK_PROBE_USER"));
        password->setText(qEnvironmentVariable("TAMRIK_PROBE_PASSWORD"));
        QCoreApplication::instance()->installEventFilter(this);
        _pressed.start();
        tamrik::bench::tap(submit);
    }

    void report() { finish("grid-painted-us", _pressed.nsecsElapsed() / 1000); }

    QTimer _timer;
    QElapsedTimer _clock;
    QElapsedTimer _pressed;
    int _timeoutMs = kDefaultTimeoutMs;
};

void installProbe()
{
    new SignInProbe;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
