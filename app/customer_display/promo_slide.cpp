/*
 * Decides whether a promo slide has content and converts it to and from JSON, writing empty texts
 * too.
 */
#include "customer_display/promo_slide.h"

#include "customer_display/display_json.h"

namespace tamrik {

bool PromoSlide::isEmpty() const
{
    return title.trimmed().isEmpty() && subtitle.trimmed().isEmpty() && image.isEmpty();
}

QJsonObject PromoSlide::toJson() const
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("subtitle"), subtitle}, {QStringLiteral("image"), image}};
}

PromoSlide PromoSlide::fromJson(const QJsonObject &json)
{
    using namespace displayjson;
    // The values fill the struct by position, so their order must follow the declaration: title,
    // subtitle, image.
    return {text(json, QLatin1StringView("title")), text(json, QLatin1StringView("subtitle")),
            text(json, QLatin1StringView("image"))};
}

} // namespace tamrik
