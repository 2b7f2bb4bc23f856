/*
 * Swaps in a log sink that appends to a list and puts the previous one back on destruction, so
 * nested captures must end in reverse order.
 */
#pragma once
#include "engine/log.h"

#include <QStringList>

namespace tamrik::test {

// Collects log lines for the lifetime of the object.
class LogCapture
{
public:
    LogCapture()
    {
        // The sink holds this, so the object must stay where it is.
        _previous = setLogSink([this](const QString &line) { _lines.append(line); });
    }
    ~LogCapture() { setLogSink(std::move(_previous)); }
    const QStringList &lines() const { return _lines; }
    bool contains(const QString &fragment) const
    {
        for (const QString &l : _lines)
            if (l.contains(fragment))
                return true;
        return false;
    }

private:
    QStringList _lines;
    LogSink _previous;
};

} // namespace tamrik::test
