#pragma once
// A product category of the catalog.
#include <QJsonObject>
#include <QString>

namespace tamrik {

struct Category {
    QString id;
    QString name;

    static Category fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const Category &) const = default;
};

} // namespace tamrik
