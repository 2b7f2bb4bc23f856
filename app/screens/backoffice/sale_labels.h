#pragma once
// The colour and label of a sale status and the label of a payment method, shared by the sales list and
// the sale details (and, in Arabic, by the receipt a sale's reprint makes).
#include <QColor>
#include <QString>

#include <optional>

namespace tamrik {

class AppLocalizations;

struct SaleStatusLook {
    QColor color;
    QString label;
};

// Unknown statuses show as they are, in grey; none shows "—".
SaleStatusLook statusOf(const std::optional<QString> &status, const AppLocalizations &texts);
// Unknown methods show as they are; none shows "—".
QString payLabel(const std::optional<QString> &method, const AppLocalizations &texts);

} // namespace tamrik
