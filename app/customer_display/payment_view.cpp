/*
 * Converts a card payment's display state to and from JSON. Unset optional texts are left out when
 * writing, and an unusable phase name falls back to awaiting when reading.
 */
#include "customer_display/payment_view.h"

#include "customer_display/display_json.h"

namespace tamrik {

QJsonObject PaymentView::toJson() const
{
    QJsonObject json{{QStringLiteral("phase"), enumName(phase)}, {QStringLiteral("amount"), amount}};
    if (methodLabel)
        json.insert(QStringLiteral("methodLabel"), *methodLabel);
    if (message)
        json.insert(QStringLiteral("message"), *message);
    return json;
}

PaymentView PaymentView::fromJson(const QJsonObject &json)
{
    using namespace displayjson;
    PaymentView view;
    const QJsonValue phase = json.value(QLatin1StringView("phase"));
    view.phase = paymentPhaseByName(phase.isString() ? phase.toString() : QString()).value_or(PaymentPhase::awaiting);
    // The qualifier is required: inside this member function a bare amount finds the struct's
    // field before the function brought in by the using directive.
    view.amount = displayjson::amount(json, QLatin1StringView("amount"));
    view.methodLabel = optionalText(json, QLatin1StringView("methodLabel"));
    view.message = optionalText(json, QLatin1StringView("message"));
    return view;
}

} // namespace tamrik
