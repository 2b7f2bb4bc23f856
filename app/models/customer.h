#pragma once
// A customer of the seller, as the customer list and the customer form's answers carry it.
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrik {

struct Customer {
    QString id;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> email;
    double creditLimit = 0;
    bool isActive = true;

    static Customer fromJson(const QJsonObject &json);
    bool operator==(const Customer &) const = default;
};

} // namespace tamrik
