#pragma once
#include <QByteArray>
#include <QtGlobal>

namespace tamrik::test {

// Sets one environment variable for a scope; what it held before, or its absence, comes back after.
class EnvironmentScope
{
public:
    EnvironmentScope(const char *name, const QByteArray &value)
        : _name(name), _had(qEnvironmentVariableIsSet(name)), _saved(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentScope()
    {
        if (_had)
            qputenv(_name, _saved);
        else
            qunsetenv(_name);
    }
    EnvironmentScope(const EnvironmentScope &) = delete;
    EnvironmentScope &operator=(const EnvironmentScope &) = delete;

private:
    const char *_name;
    bool _had;
    QByteArray _saved;
};

} // namespace tamrik::test
