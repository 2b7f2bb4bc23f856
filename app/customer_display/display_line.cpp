/*
 * Writes one order line to JSON and reads it back through the shared lenient readers. Empty notes
 * are left out on writing and come back as "", so a line without notes survives the round trip.
 */
#include "customer_display/display_line.h"

#include "customer_display/display_json.h"

namespace tamrik {

QJsonObject DisplayLine::toJson() const
{
    QJsonObject json{{QStringLiteral("key"), key},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("qty"), qty},
                     {QStringLiteral("unitPrice"), unitPrice},
                     {QStringLiteral("lineTotal"), lineTotal}};
    if (!notes.isEmpty())
        json.insert(QStringLiteral("notes"), notes);
    return json;
}

// A missing amount reads as 0, while a text such as "2" throws and no line is returned.
DisplayLine DisplayLine::fromJson(const QJsonObject &json)
{
    using namespace displayjson;
    DisplayLine line;
    line.key = text(json, QLatin1StringView("key"));
    line.name = text(json, QLatin1StringView("name"));
    line.qty = amount(json, QLatin1StringView("qty"));
    line.unitPrice = amount(json, QLatin1StringView("unitPrice"));
    line.lineTotal = amount(json, QLatin1StringView("lineTotal"));
    line.notes = text(json, QLatin1StringView("notes"));
    return line;
}

} // namespace tamrik
