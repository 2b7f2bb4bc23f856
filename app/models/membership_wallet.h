#pragma once
// A customer's active prepaid membership. No categories (none or empty) covers every cart line.
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamrik {

struct MembershipWallet {
    QString id;
    double walletBalance = 0;
    std::optional<QStringList> categoryIds;

    static MembershipWallet fromJson(const QJsonObject &json);
    bool operator==(const MembershipWallet &) const = default;
};

} // namespace tamrik
