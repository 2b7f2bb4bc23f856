#pragma once
// One order line as the customer sees it.
#include <QJsonObject>
#include <QString>

namespace tamrik {

struct DisplayLine {
    QString key; // the cart line's key
    QString name;
    double qty = 0;
    double unitPrice = 0;
    double lineTotal = 0; // unit price × quantity less the line's discount
    QString notes;        // "" = none

    // "notes" only when not empty.
    QJsonObject toJson() const;
    // Throws DisplayDecodeError when an amount is not a number.
    static DisplayLine fromJson(const QJsonObject &json);
    bool operator==(const DisplayLine &) const = default;
};

} // namespace tamrik
