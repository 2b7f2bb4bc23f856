#pragma once
// Kitchen orders as the service sends them, for the kitchen display's benchmarks: two branches, twenty
// tables, waits of up to twenty minutes before now, every third order ready.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace tamrik::bench {

// Two answers of one poll apart: the same orders a minute older, the pending ones now being prepared. With
// freshIds every order is a new one.
inline QList<QJsonObject> kitchenOrders(int count, int items, const QDateTime &now, int answer = 0,
                                        bool freshIds = false)
{
    const QDateTime at = now.addSecs(answer % 2 ? 60 : 0);
    QList<QJsonObject> orders;
    orders.reserve(count);
    for (int i = 0; i < count; ++i) {
        QJsonArray lines;
        for (int j = 0; j < items; ++j)
            lines.append(QJsonObject{{QStringLiteral("quantity"), 1 + j % 3},
                                     {QStringLiteral("product"),
                                      QJsonObject{{QStringLiteral("name"), QStringLiteral("شاورما دجاج %1").arg(j)}}},
                                     {QStringLiteral("notes"), j % 4 == 0 ? QStringLiteral("بدون بصل") : QString()}});
        orders.append(QJsonObject{{QStringLiteral("id"), freshIds ? QStringLiteral("kds-%1-%2").arg(answer).arg(i)
                                                                  : QStringLiteral("kds-%1").arg(i)},
                                  {QStringLiteral("invoiceNumber"), QStringLiteral("INV-%1").arg(1000 + i)},
                                  {QStringLiteral("kitchenStatus"), i % 3 == 0   ? QStringLiteral("ready")
                                                                    : answer % 2 ? QStringLiteral("preparing")
                                                                                 : QStringLiteral("pending")},
                                  {QStringLiteral("orderType"), QStringLiteral("dine_in")},
                                  {QStringLiteral("tableNumber"), QString::number(i % 20)},
                                  {QStringLiteral("createdAt"), at.addSecs(-60 * (i % 20)).toString(Qt::ISODate)},
                                  {QStringLiteral("warehouse"),
                                   QJsonObject{{QStringLiteral("id"), QStringLiteral("wh-%1").arg(i % 2)},
                                               {QStringLiteral("name"), QStringLiteral("Branch %1").arg(i % 2)}}},
                                  {QStringLiteral("items"), lines}});
    }
    return orders;
}

} // namespace tamrik::bench
