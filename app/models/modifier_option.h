#pragma once
// One choice of a modifier group (a size, an extra); read from the product JSON and the catalog cache.
#include <QJsonObject>
#include <QString>

namespace tamrik {

struct ModifierOption {
    QString id;
    QString name;
    double priceDelta = 0; // added to the unit price when chosen

    static ModifierOption fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const ModifierOption &) const = default;
};

} // namespace tamrik
