#pragma once
// The figures of the module hub's banner.
#include <QJsonObject>

namespace tamrik {

struct DashboardSummary {
    int totalProducts = 0;
    int totalWarehouses = 0;
    double salesTotal = 0;
    int lowStockCount = 0;

    static DashboardSummary fromJson(const QJsonObject &json);
    bool operator==(const DashboardSummary &) const = default;
};

} // namespace tamrik
