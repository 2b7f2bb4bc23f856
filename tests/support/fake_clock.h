#pragma once
#include "core/clock.h"

namespace tamrik::test {

// A clock that only moves when the test moves it.
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(10, 30), Qt::UTC)) : _now(start) {}
    QDateTime now() const override { return _now; }
    void set(const QDateTime &t) { _now = t; }
    void advanceMs(qint64 ms) { _now = _now.addMSecs(ms); }

private:
    QDateTime _now;
};

} // namespace tamrik::test
