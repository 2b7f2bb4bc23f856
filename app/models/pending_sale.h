#pragma once
// One sale waiting in the offline queue, or parked in the failed-sales list, with its payload.
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrik {

struct PendingSale {
    QString id; // the payload's "clientRef"
    QDateTime createdAt;
    QJsonObject payload;
    double subtotal = 0;
    double taxAmount = 0;
    double totalAmount = 0;
    std::optional<QString> shiftId;
    int attempts = 0;

    // Throws FormatError when "attempts" is present and not a number. A bad or missing "createdAt"
    // reads as the time of reading.
    static PendingSale fromJson(const QJsonObject &json);
    // "shiftId" only when set, "attempts" only above 0.
    QJsonObject toJson() const;
    // The element of a POST /sales/sync batch: the payload plus "id", "createdAt" and a non-empty "shiftId".
    QJsonObject toSyncJson() const;
    PendingSale withShiftId(std::optional<QString> shiftId) const;
    PendingSale withAttempts(int attempts) const;
    bool operator==(const PendingSale &) const = default;
};

} // namespace tamrik
