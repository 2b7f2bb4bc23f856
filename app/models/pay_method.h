#pragma once
// The payment methods, in the order the checkout offers them, with their wire names and labels.
#include <QString>

#include <array>
#include <optional>

namespace tamrik {

enum class PayMethod { cash, card, mixed, bankTransfer, credit };

struct PayMethodX {
    static constexpr std::array<PayMethod, 5> values{PayMethod::cash, PayMethod::card, PayMethod::mixed,
                                                     PayMethod::bankTransfer, PayMethod::credit};
    // "cash", "card", "mixed", "bank_transfer", "credit"
    static QString wireName(PayMethod method);
    static std::optional<PayMethod> fromWireName(const QString &name);
    // English while the process-wide texts are English, Arabic otherwise.
    static QString label(PayMethod method);
};

} // namespace tamrik
