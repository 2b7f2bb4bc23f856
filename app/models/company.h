#pragma once
// The seller: names, numbers, images and tax settings from the settings answer's "company".
// Written to the catalog cache by toJson; reading that back gives an equal company.
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tamrik {

struct StampPlacement {
    double scale = 1;
    double x = 0.83; // left edge, fraction of the page width
    double y = 0.78; // top edge, fraction of the page height
    bool operator==(const StampPlacement &) const = default;
};

struct Company {
    QString name;
    QString taxNumber;
    std::optional<QString> address;
    std::optional<QString> phone;
    std::optional<QString> crNumber;
    std::optional<QString> nameEn;
    std::optional<QString> addressEn;
    std::optional<QString> logoImage;  // data URI
    std::optional<QString> stampImage; // data URI
    std::optional<QJsonObject> stampPosition;
    double defaultTaxRate = 15;
    bool taxEnabled = true;
    bool taxInclusivePricing = false;
    QString businessType = QStringLiteral("goods");

    static Company fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // The stamp's place on A4 from stampPosition["a4"]; only JSON numbers in range count.
    StampPlacement stampPosA4() const;
    bool operator==(const Company &) const = default;
};

} // namespace tamrik
