#pragma once
// The signed-in user as the sign-in answer describes it; only "cashier" may use the till.
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrik {

struct AppUser {
    QString id;
    QString fullName;
    std::optional<QString> email;
    std::optional<QString> phone;
    QString role;

    static AppUser fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const AppUser &) const = default;
};

} // namespace tamrik
