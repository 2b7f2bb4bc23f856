#pragma once
// A branch (warehouse) of the seller; the default branch sells when the checkout names none.
#include <QJsonObject>
#include <QString>

namespace tamrik {

struct Warehouse {
    QString id;
    QString name;
    QString code;
    bool isDefault = false;

    static Warehouse fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const Warehouse &) const = default;
};

} // namespace tamrik
