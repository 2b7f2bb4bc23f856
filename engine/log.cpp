#include "engine/log.h"

#include <cstdio>

namespace tamrik {
namespace {
LogSink &currentSink()
{
    static LogSink sink;
    return sink;
}
} // namespace

void logLine(const QString &line)
{
    // Multi-line texts would break "one line per entry" readers; keep the line whole.
    QString single = line;
    single.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    if (const auto &sink = currentSink()) {
        sink(single);
        return;
    }
    const QByteArray utf8 = single.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

LogSink setLogSink(LogSink sink)
{
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace tamrik
