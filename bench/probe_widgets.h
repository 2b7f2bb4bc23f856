#pragma once
// What the probes preloaded into the real program share: finding its widgets by name and tapping them
// as a mouse would.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace tamrik::bench {

template <typename T = QWidget> T *shown(const QString &name)
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->objectName() == name && w->isVisible())
            if (auto *t = qobject_cast<T *>(w))
                return t;
    }
    return nullptr;
}

inline void tap(QWidget *w)
{
    const QPointF at = QRectF(w->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// How long the probe may take: TAMRIK_PROBE_TIMEOUT_MS when set to a positive number, else fallbackMs.
inline int probeTimeoutMs(int fallbackMs)
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TAMRIK_PROBE_TIMEOUT_MS", &ok);
    return ok && ms > 0 ? ms : fallbackMs;
}

} // namespace tamrik::bench
