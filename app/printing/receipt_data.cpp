/*
 * Finds the Arabic label of a sale status in a small fixed table by exact comparison, so another
 * letter case or a stray blank finds nothing.
 */
#include "printing/receipt_data.h"

namespace tamrik {

std::optional<QString> statusLabelAr(const QString &status)
{
    // Built on the first call and kept; later calls only scan it.
    static const QList<std::pair<QString, QString>> labels = {
        {QStringLiteral("draft"), QStringLiteral("مسودة")},
        {QStringLiteral("confirmed"), QStringLiteral("مؤكدة")},
        {QStringLiteral("paid"), QStringLiteral("مدفوعة")},
        {QStringLiteral("partially_paid"), QStringLiteral("مدفوعة جزئياً")},
        {QStringLiteral("cancelled"), QStringLiteral("ملغاة")},
        {QStringLiteral("refunded"), QStringLiteral("مستردة")},
    };
    for (const auto &[name, label] : labels)
        if (name == status)
            return label;
    return std::nullopt;
}

} // namespace tamrik
