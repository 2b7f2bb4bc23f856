#pragma once
// Small pieces shared by the route files of the test back office.
#include "back_office_router.h"
#include "test_back_office.h"

#include <QJsonObject>

#include <cmath>

namespace tamrik::routes {

// Keys starting with "_" steer the back office and are never served.
inline QJsonObject publicView(QJsonObject record)
{
    const QStringList keys = record.keys();
    for (const QString &k : keys)
        if (k.startsWith(QLatin1Char('_')) || k == QLatin1String("password"))
            record.remove(k);
    return record;
}

inline QJsonValue publicValue(const QJsonValue &v)
{
    return publicView(v.toObject());
}

inline QJsonArray publicViews(const QJsonArray &records)
{
    QJsonArray out;
    for (const QJsonValue &v : records)
        out.append(publicView(v.toObject()));
    return out;
}

inline double cents(double x)
{
    return std::round(x * 100) / 100;
}

// A number sent as a JSON number or a numeric text; fallback otherwise.
inline double number(const QJsonValue &v, double fallback = 0)
{
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? d : fallback;
}

inline QString text(const QJsonValue &v)
{
    return RecordCollections::keyText(v);
}

inline BackOfficeReply notFound(const QString &what)
{
    return BackOfficeReply::error(404, QStringLiteral("%1 not found").arg(what));
}

} // namespace tamrik::routes
