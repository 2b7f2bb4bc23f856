/*
 * Holds the process-wide clock as a plain pointer; nothing here owns or deletes it, so an
 * installed clock must outlive its use.
 */
#include "core/clock.h"

namespace tamrik {
namespace {
const Clock realClock;
const Clock *installed = nullptr;
} // namespace

const Clock &Clock::system()
{
    return installed ? *installed : realClock;
}

void Clock::setSystem(const Clock *clock)
{
    installed = clock;
}

} // namespace tamrik
