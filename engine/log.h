#pragma once
// The one logging function of the program: single debug lines that carry their area's bracketed prefix.
// Tests swap the sink to capture lines; the default writes to stderr.
#include <QString>
#include <functional>

namespace tamrik {

using LogSink = std::function<void(const QString &line)>;

void logLine(const QString &line);
// Installs a sink and returns the previous one; an empty sink restores stderr.
LogSink setLogSink(LogSink sink);

} // namespace tamrik
