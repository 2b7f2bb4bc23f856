/*
 * Moves the display configuration between the preferences store and a plain struct. load reads key
 * by key through readAs, which throws on a value of the wrong type, and one such throw replaces
 * the whole result with defaults. Slides are more forgiving: decodePromos drops the elements it
 * cannot use. save collects the same keys into one object and writes them together, so the names
 * and value types in both methods must stay in step.
 */
#include "customer_display/customer_display_settings.h"

#include "core/preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <stdexcept>

namespace tamrik {

namespace {

// A key of the wrong type makes the whole load fall back to the defaults.
struct WrongType {
};

// T picks the check at compile time: bool, text, or otherwise a whole number. A missing or null
// key is normal and gives the fallback; a value of another type throws WrongType.
template <typename T> T readAs(const Preferences &prefs, const char *key, T fallback)
{
    const std::optional<QJsonValue> v = prefs.value(QLatin1StringView(key));
    if (!v || v->isNull() || v->isUndefined())
        return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        if (!v->isBool())
            throw WrongType{};
        return v->toBool();
    } else if constexpr (std::is_same_v<T, QString>) {
        if (!v->isString())
            throw WrongType{};
        return v->toString();
    } else {
        if (!v->isDouble())
            throw WrongType{};
        const double d = v->toDouble();
        // JSON numbers arrive as doubles, so 3.0 is read as 3 while 3.5 is refused. The bound lies
        // just below 2^53, up to which a double holds whole numbers exactly.
        if (d != std::trunc(d) || std::fabs(d) > 9.0e15)
            throw WrongType{};
        return T(d);
    }
}

// Text that is not a JSON array gives no slides and throws no WrongType, so damaged slides do not
// cost the user the other settings. Elements that are not objects, and slides that turn out empty,
// are skipped.
QList<PromoSlide> decodePromos(const QString &text)
{
    QList<PromoSlide> slides;
    if (text.isEmpty())
        return slides;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray())
        return slides;
    for (const QJsonValue &element : doc.array()) {
        if (!element.isObject())
            continue;
        PromoSlide slide = PromoSlide::fromJson(element.toObject());
        if (!slide.isEmpty())
            slides.append(slide);
    }
    return slides;
}

} // namespace

QCoro::Task<CustomerDisplaySettings> CustomerDisplaySettings::load()
{
    CustomerDisplaySettings s;
    try {
        const Preferences &prefs = Preferences::instance();
        s.enabled = readAs<bool>(prefs, "customerDisplay.enabled", s.enabled);
        s.welcomeMessage = readAs<QString>(prefs, "customerDisplay.welcome", s.welcomeMessage);
        s.promoText = readAs<QString>(prefs, "customerDisplay.promo", s.promoText);
        // Needs 64 bits: the default accent 0xFFF97316 is 4294538006, more than a signed 32-bit
        // int can hold.
        s.accentColorValue = readAs<qint64>(prefs, "customerDisplay.accent", s.accentColorValue);
        s.showTax = readAs<bool>(prefs, "customerDisplay.showTax", s.showTax);
        s.showQr = readAs<bool>(prefs, "customerDisplay.showQr", s.showQr);
        s.showLogo = readAs<bool>(prefs, "customerDisplay.showLogo", s.showLogo);
        s.logoDataUri = readAs<QString>(prefs, "customerDisplay.logoData", s.logoDataUri);
        // Text that displayThemeByName gives no theme for falls back to light alone, whereas a
        // value that is not text throws and resets all the settings.
        s.theme = displayThemeByName(readAs<QString>(prefs, "customerDisplay.theme", {})).value_or(DisplayTheme::light);
        s.logoShape =
            logoShapeByName(readAs<QString>(prefs, "customerDisplay.logoShape", {})).value_or(LogoShape::circle);
        s.promos = decodePromos(readAs<QString>(prefs, "customerDisplay.promos", {}));
        s.displayIndex = readAs<int>(prefs, "customerDisplay.displayIndex", s.displayIndex);
    } catch (...) {
        // Some fields may already be filled from the store, so the struct is built anew to avoid a
        // mix of stored and default values.
        s = CustomerDisplaySettings{};
    }
    co_return s;
}

QCoro::Task<void> CustomerDisplaySettings::save() const
{
    QJsonArray promoArray;
    for (const PromoSlide &slide : promos)
        promoArray.append(slide.toJson());
    // One rewrite of the file: either every key lands or none.
    QJsonObject values;
    values.insert(QStringLiteral("customerDisplay.enabled"), enabled);
    values.insert(QStringLiteral("customerDisplay.welcome"), welcomeMessage);
    values.insert(QStringLiteral("customerDisplay.promo"), promoText);
    values.insert(QStringLiteral("customerDisplay.accent"), accentColorValue);
    values.insert(QStringLiteral("customerDisplay.showTax"), showTax);
    values.insert(QStringLiteral("customerDisplay.showQr"), showQr);
    values.insert(QStringLiteral("customerDisplay.showLogo"), showLogo);
    values.insert(QStringLiteral("customerDisplay.logoData"), logoDataUri);
    values.insert(QStringLiteral("customerDisplay.theme"), enumName(theme));
    values.insert(QStringLiteral("customerDisplay.logoShape"), enumName(logoShape));
    // Stored as JSON text inside a string value, because load reads this key as a QString and
    // parses it in decodePromos.
    values.insert(QStringLiteral("customerDisplay.promos"),
                  QString::fromUtf8(QJsonDocument(promoArray).toJson(QJsonDocument::Compact)));
    values.insert(QStringLiteral("customerDisplay.displayIndex"), displayIndex);
    // There is no co_await before this point, so the write is done by the time the caller gets the
    // task; a failure is thrown when the task is awaited.
    if (!Preferences::instance().setValues(values))
        throw std::runtime_error("could not write the customer display settings");
    co_return;
}

} // namespace tamrik
