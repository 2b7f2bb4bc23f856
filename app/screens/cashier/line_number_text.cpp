/*
 * Turns doubles into field text and back, both ways with a dot as the decimal sign whatever the
 * locale.
 */
#include "screens/cashier/line_number_text.h"

#include <QLocale>

#include <cmath>

namespace tamrik {

QString formatLineNumber(double x)
{
    // Below 1e15 the cast to qint64 is exact; -0.0 comes out as 0.
    if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 1e15)
        return QString::number(qint64(x));
    return QString::number(x, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> parseLineNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace tamrik
