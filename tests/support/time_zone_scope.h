#pragma once
#include "support/environment_scope.h"

#include <ctime>

namespace tamrik::test {

// Runs a test in a fixed local time zone, e.g. "Asia/Riyadh" (UTC+3 all year).
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char *tz) : _tz("TZ", tz) { tzset(); }
    ~TimeZoneScope() { tzset(); } // after the zone of before came back

private:
    EnvironmentScope _tz;
};

} // namespace tamrik::test
