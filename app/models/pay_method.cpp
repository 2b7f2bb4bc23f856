/*
 * Maps payment methods to fixed wire names and back, and to display labels that follow the
 * process-wide language, so labels must not be stored or parsed as identifiers.
 */
#include "models/pay_method.h"

#include "l10n/app_localizations.h"

namespace tamrik {

QString PayMethodX::wireName(PayMethod method)
{
    switch (method) {
    case PayMethod::cash:
        return QStringLiteral("cash");
    case PayMethod::card:
        return QStringLiteral("card");
    case PayMethod::mixed:
        return QStringLiteral("mixed");
    case PayMethod::bankTransfer:
        return QStringLiteral("bank_transfer");
    case PayMethod::credit:
        return QStringLiteral("credit");
    }
    // With no default case above, compilers can warn when a new enumerator is left unhandled; only
    // a value outside the enum gets here and yields a null string.
    return {};
}

std::optional<PayMethod> PayMethodX::fromWireName(const QString &name)
{
    // Searching through wireName keeps both directions in step, but a method left out of values
    // would never be recognised. The match is exact: "bank_transfer" gives bankTransfer, "Cash"
    // gives nullopt.
    for (PayMethod m : values)
        if (wireName(m) == name)
            return m;
    return std::nullopt;
}

QString PayMethodX::label(PayMethod method)
{
    switch (method) {
    case PayMethod::cash:
        return globalText(QStringLiteral("Cash"), QStringLiteral("نقدي"));
    case PayMethod::card:
        return globalText(QStringLiteral("Card"), QStringLiteral("بطاقة"));
    case PayMethod::mixed:
        return globalText(QStringLiteral("Cash & card"), QStringLiteral("نقدي وبطاقة"));
    case PayMethod::bankTransfer:
        return globalText(QStringLiteral("Bank transfer"), QStringLiteral("تحويل بنكي"));
    case PayMethod::credit:
        return globalText(QStringLiteral("Credit"), QStringLiteral("آجل"));
    }
    return {};
}

} // namespace tamrik
