#pragma once
// The figures of one payment method within a shift.
#include <QJsonObject>

namespace tamrik {

struct ShiftMethodTotal {
    int count = 0;
    double paid = 0;

    static ShiftMethodTotal fromJson(const QJsonObject &json);
    bool operator==(const ShiftMethodTotal &) const = default;
};

} // namespace tamrik
