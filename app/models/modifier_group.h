#pragma once
// A group of modifier options of a product; "multiple" lets the picker choose several.
#include "models/modifier_option.h"

#include <QList>

namespace tamrik {

struct ModifierGroup {
    QString id;
    QString name;
    QString selectionType = QStringLiteral("single");
    bool required = false;
    QList<ModifierOption> options;

    // Throws FormatError when "options" or one of its elements has the wrong JSON kind.
    static ModifierGroup fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const ModifierGroup &) const = default;
};

} // namespace tamrik
