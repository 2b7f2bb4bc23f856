#pragma once
// One entry of the update feed's manifest (downloads/latest.json).
#include <QJsonObject>
#include <QString>

namespace tamrik {

struct UpdateInfo {
    QString version; // trimmed
    QString url;     // trimmed
    QString notes;   // as given
    bool mandatory = false;
    QString sha256; // trimmed, lower case

    // Absent keys read as "" / false; "mandatory" is true only for JSON true.
    static UpdateInfo fromJson(const QJsonObject &json);
    bool operator==(const UpdateInfo &) const = default;
};

} // namespace tamrik
