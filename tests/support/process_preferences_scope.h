#pragma once
// Leaves the process-wide preferences file (Preferences::instance()) as a scope found it: its bytes, or its
// absence, come back at the end, and the store rereads them.
#include "core/preferences.h"

#include <QByteArray>
#include <QFile>

#include <optional>

namespace tamrik::test {

class ProcessPreferencesScope
{
public:
    ProcessPreferencesScope()
    {
        QFile file(_path);
        if (file.open(QIODevice::ReadOnly))
            _stored = file.readAll();
    }
    ~ProcessPreferencesScope()
    {
        QFile file(_path);
        if (!_stored)
            QFile::remove(_path);
        else if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(*_stored);
        file.close();
        Preferences::instance().reload();
    }
    ProcessPreferencesScope(const ProcessPreferencesScope &) = delete;
    ProcessPreferencesScope &operator=(const ProcessPreferencesScope &) = delete;

private:
    QString _path = Preferences::instance().filePath();
    std::optional<QByteArray> _stored;
};

} // namespace tamrik::test
