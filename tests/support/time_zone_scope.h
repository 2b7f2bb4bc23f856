#pragma once
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace tamrik::test {

// Runs a test in a fixed local time zone, e.g. "Asia/Riyadh" (UTC+3 all year).
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char *tz) : _had(qEnvironmentVariableIsSet("TZ")), _saved(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (_had)
            qputenv("TZ", _saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool _had;
    QByteArray _saved;
};

} // namespace tamrik::test
