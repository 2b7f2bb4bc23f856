#pragma once
// A wait of an exact duration inside a coroutine. Qt's default (coarse) timers may end up to 5 % early
// or late; waits whose length the customer sees use this instead.
#include <QCoroTask>

#include <chrono>

namespace tamrik {

QCoro::Task<void> sleepPrecisely(std::chrono::milliseconds duration);

} // namespace tamrik
