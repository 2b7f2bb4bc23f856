/*
 * Sends shift requests through the ApiClient it was given and turns the JSON answers into PosShift
 * values; nothing is kept between calls. Opening and closing pass the answer through
 * answers::object with the action's name, while current() and list() test the value themselves and
 * take other shapes as no shift or as an entry to skip.
 */
#include "services/shift_service.h"

#include "core/api_client.h"
#include "services/answer_reading.h"

namespace tamrik {

QCoro::Task<std::optional<PosShift>> ShiftService::current()
{
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/pos-shifts/current"));
    if (!answer.isObject())
        co_return std::nullopt;
    co_return PosShift::fromJson(answer.toObject());
}

QCoro::Task<PosShift> ShiftService::open(double openingFloat)
{
    const QJsonObject body{{QStringLiteral("openingFloat"), openingFloat}};
    const QJsonValue answer = co_await _api.postData(QStringLiteral("/pos-shifts/open"), body);
    co_return PosShift::fromJson(answers::object(answer, "open"));
}

QCoro::Task<PosShift> ShiftService::close(QString id, double countedCash)
{
    const QString path = QStringLiteral("/pos-shifts/") + ApiClient::pathSegment(id) + QStringLiteral("/close");
    const QJsonObject body{{QStringLiteral("countedCash"), countedCash}};
    const QJsonValue answer = co_await _api.postData(path, body);
    co_return PosShift::fromJson(answers::object(answer, "close"));
}

QCoro::Task<QList<PosShift>> ShiftService::list()
{
    const ApiQuery query{{QStringLiteral("limit"), QStringLiteral("50")}};
    const QJsonValue answer = co_await _api.getData(QStringLiteral("/pos-shifts"), query);
    QList<PosShift> out;
    // toArray() gives an empty array for anything that is not one, so such an answer yields an
    // empty list.
    for (const QJsonValue &v : answer.toArray())
        if (v.isObject())
            out.append(PosShift::fromJson(v.toObject()));
    co_return out;
}

} // namespace tamrik
