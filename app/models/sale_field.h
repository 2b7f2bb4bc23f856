#pragma once
// A custom field that the checkout asks for and sends with the sale under its label.
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamrik {

struct SaleField {
    QString key;
    QString label;
    QString type = QStringLiteral("text"); // "text", "number", "textarea", "select"
    bool required = false;
    std::optional<QString> autoFill; // JSON "auto"; "user" fills in the signed-in user's name
    QStringList options;             // the choices of a "select" field

    // Throws FormatError for a non-array "options".
    static SaleField fromJson(const QJsonObject &json);
    bool operator==(const SaleField &) const = default;
};

} // namespace tamrik
