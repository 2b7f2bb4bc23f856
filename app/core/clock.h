#pragma once
// The time source of code that reads "now"; tests hand in a clock they move themselves.
#include <QDateTime>
#include <functional>

namespace tamrik {

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }

    // The process-wide clock used where no clock is injected (model readers' "now" default).
    static const Clock &system();
    static void setSystem(const Clock *clock); // nullptr restores the real clock
};

} // namespace tamrik
