/*
 * Reads one manifest object leniently into an UpdateInfo: a value of the wrong type raises no
 * error, it becomes text or the default. Whether the values are usable is left to UpdateService.
 */
#include "services/update_info.h"

#include <QJsonValue>

namespace tamrik {

namespace {

// The value as text: strings as they are, numbers and booleans in their JSON spelling, anything else "".
QString textOf(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers print without exponent or fraction: 2.0 gives "2", while 1.5 goes on to
        // the general form.
        if (d == static_cast<double>(static_cast<qint64>(d)) && std::abs(d) < 9e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

} // namespace

UpdateInfo UpdateInfo::fromJson(const QJsonObject &json)
{
    UpdateInfo info;
    info.version = textOf(json.value(QStringLiteral("version"))).trimmed();
    info.url = textOf(json.value(QStringLiteral("url"))).trimmed();
    info.notes = textOf(json.value(QStringLiteral("notes")));
    const QJsonValue mandatory = json.value(QStringLiteral("mandatory"));
    info.mandatory = mandatory.isBool() && mandatory.toBool();
    // UpdateService compares this as text with the output of toHex(), which is lower case, so an
    // upper-case digest has to be folded here.
    info.sha256 = textOf(json.value(QStringLiteral("sha256"))).trimmed().toLower();
    return info;
}

} // namespace tamrik
