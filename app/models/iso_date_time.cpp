/*
 * Reads and writes ISO-8601 date-times. Reading first matches the whole text against one pattern,
 * then checks date, time and offset separately, because the pattern tests only digit counts and
 * would let month 13 through.
 */
#include "models/iso_date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace tamrik {

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    int ms = 0;
    // The fraction is cut or padded to three digits, not rounded: "5" becomes 500 ms and "123987"
    // becomes 123 ms.
    if (m.hasCaptured(7))
        ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(m.hasCaptured(4) ? m.captured(4).toInt() : 0, m.hasCaptured(5) ? m.captured(5).toInt() : 0,
                     m.hasCaptured(6) ? m.captured(6).toInt() : 0, ms);
    if (!time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, Qt::UTC);
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    // Dropping the colon lets "+03:00", "+0300" and "+03" share the same digit positions.
    const QString digits = zone.mid(1).remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    // Example: 2026-05-10T00:00+03:00 has an offset of 10800 seconds and comes back as
    // 2026-05-09T21:00 UTC.
    const QDateTime withOffset(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60));
    return withOffset.toUTC();
}

QString toIsoUtc(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

} // namespace tamrik
