#pragma once
// The state of a card payment on the customer's screen.
#include "customer_display/display_enums.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrik {

struct PaymentView {
    PaymentPhase phase = PaymentPhase::awaiting;
    double amount = 0;
    std::optional<QString> methodLabel;
    std::optional<QString> message; // replaces the default status text

    // "methodLabel" and "message" only when set.
    QJsonObject toJson() const;
    // Throws DisplayDecodeError when the amount is not a number.
    static PaymentView fromJson(const QJsonObject &json);
    bool operator==(const PaymentView &) const = default;
};

} // namespace tamrik
