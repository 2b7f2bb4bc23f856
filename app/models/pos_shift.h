#pragma once
// A cashier shift. An open shift of the service carries its running figures in "live", read first;
// a shift opened without a connection is marked offline until it is reconciled.
#include "models/shift_method_total.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace tamrik {

struct PosShift {
    QString id;
    QString status = QStringLiteral("open");
    double openingFloat = 0;
    int salesCount = 0;
    double expectedCash = 0;
    QMap<QString, ShiftMethodTotal> totals; // keyed by PayMethod wire names
    std::optional<QDateTime> openedAt;
    std::optional<QDateTime> closedAt;
    double totalSales = 0;
    std::optional<double> countedCash;
    std::optional<double> recordedExpectedCash;
    std::optional<double> difference;
    bool offline = false;

    // Throws FormatError for a non-object "live", "totals" or totals value.
    static PosShift fromJson(const QJsonObject &json);
    static PosShift localOpen(const QString &id, double openingFloat);
    // "id", "status", "openingFloat", "openedAt", "offline": the offline shift file.
    QJsonObject toJson() const;
    bool isOpen() const { return status == QStringLiteral("open"); }
    bool operator==(const PosShift &) const = default;
};

} // namespace tamrik
