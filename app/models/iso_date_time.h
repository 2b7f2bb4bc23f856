#pragma once
// ISO-8601 date-times as the service and the local files carry them.
#include <QDateTime>
#include <QString>

#include <optional>

namespace tamrik {

// A date alone, or date and time joined by "T" or a blank, optional fraction and optional zone ("Z" or
// an offset). Without a zone the time is local; with one the result is in UTC. None when unreadable.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

// UTC, milliseconds and "Z": 2026-05-09T21:00:00.000Z.
QString toIsoUtc(const QDateTime &time);

} // namespace tamrik
