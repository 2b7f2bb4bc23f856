#pragma once
// One slide of the display's idle slideshow; also the element of the stored promo list.
#include <QJsonObject>
#include <QString>

namespace tamrik {

struct PromoSlide {
    QString title;
    QString subtitle;
    QString image; // data URI; "" = none

    // Title and subtitle blank after trimming and no image (the image is not trimmed).
    bool isEmpty() const;
    QJsonObject toJson() const;
    static PromoSlide fromJson(const QJsonObject &json);
    bool operator==(const PromoSlide &) const = default;
};

} // namespace tamrik
