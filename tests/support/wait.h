#pragma once
// Waiting in tests on the real event loop. Use these with gtest assertions: Qt's QTRY_* macros report to
// QTest's own result, which a gtest case never reads, so a failed QTRY_* there would pass silently.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace tamrik::test {

inline void spinFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until pred() holds or timeoutMs passed; true when it held.
template <typename P> bool waitUntil(P pred, int timeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        spinFor(5);
    }
    return true;
}

} // namespace tamrik::test
