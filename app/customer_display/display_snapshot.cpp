/*
 * Converts the display state to JSON text and back. encode() writes what decode() reads; both
 * toJson() and encode() start from jsonWithoutPictures() and differ in how they add the logo and
 * the slides. Reading falls back to a default for an unknown enum name, a flag or an accent it
 * cannot use, but throws DisplayDecodeError where the structure is wrong, so a caller gets a whole
 * snapshot or none.
 */
#include "customer_display/display_snapshot.h"

#include "core/json_text.h"
#include "customer_display/display_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace tamrik {

namespace {

using namespace displayjson;

// A missing key, a value that is not a string and a name that byName does not know all give the
// fallback, so an unknown theme name shows the light theme.
template <typename E>
E enumOr(const QJsonObject &json, QLatin1StringView key, std::optional<E> (*byName)(const QString &), E fallback)
{
    const QJsonValue v = json.value(key);
    if (!v.isString())
        return fallback;
    return byName(v.toString()).value_or(fallback);
}

// Only a JSON false turns a flag off. A missing key, null, 0 or the string "false" all count as
// true.
bool flagOr(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue v = json.value(key);
    return !(v.isBool() && !v.toBool());
}

// Keeps 4294538006 (0xFFF97316), while 12.5, a string or a missing key gives the default accent.
qint64 accentOf(const QJsonObject &json)
{
    const QJsonValue v = json.value(QLatin1StringView("accentColor"));
    if (!v.isDouble())
        return DisplaySnapshot::kDefaultAccent;
    const double d = v.toDouble();
    // Whole numbers only; the parsed value no longer tells "12" from "12.0", so both count.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e18)
        return DisplaySnapshot::kDefaultAccent;
    // The limit of 9.0e18 lies below 2^63, about 9.22e18, so this conversion cannot overflow.
    return qint64(d);
}

// Everything but the pictures: the logo and the slides are added by the callers.
QJsonObject jsonWithoutPictures(const DisplaySnapshot &s)
{
    QJsonArray lineArray;
    for (const DisplayLine &line : s.lines)
        lineArray.append(line.toJson());
    QJsonObject json;
    json.insert(QStringLiteral("storeName"), s.storeName);
    json.insert(QStringLiteral("currency"), s.currency);
    json.insert(QStringLiteral("accentColor"), s.accentColor);
    json.insert(QStringLiteral("theme"), enumName(s.theme));
    json.insert(QStringLiteral("logoShape"), enumName(s.logoShape));
    json.insert(QStringLiteral("welcomeMessage"), s.welcomeMessage);
    json.insert(QStringLiteral("promoText"), s.promoText);
    json.insert(QStringLiteral("showTax"), s.showTax);
    json.insert(QStringLiteral("showQr"), s.showQr);
    json.insert(QStringLiteral("showLogo"), s.showLogo);
    json.insert(QStringLiteral("phase"), enumName(s.phase));
    json.insert(QStringLiteral("lines"), lineArray);
    json.insert(QStringLiteral("lastAddedKey"), orNull(s.lastAddedKey));
    json.insert(QStringLiteral("subtotal"), s.subtotal);
    json.insert(QStringLiteral("discount"), s.discount);
    json.insert(QStringLiteral("tax"), s.tax);
    json.insert(QStringLiteral("taxRate"), s.taxRate);
    json.insert(QStringLiteral("total"), s.total);
    // The key is written even without a payment, as null, so the set of keys does not depend on
    // the state.
    json.insert(QStringLiteral("payment"), s.payment ? QJsonValue(s.payment->toJson()) : QJsonValue(QJsonValue::Null));
    json.insert(QStringLiteral("invoiceNumber"), orNull(s.invoiceNumber));
    json.insert(QStringLiteral("zatcaQr"), orNull(s.zatcaQr));
    return json;
}

} // namespace

// Rounds once, after adding: three lines of 0.5 make 1.5 and count as 2, where rounding each line
// first would give 3.
qint64 DisplaySnapshot::itemCount() const
{
    double sum = 0;
    for (const DisplayLine &line : lines)
        sum += line.qty;
    return qint64(std::round(sum));
}

QJsonObject DisplaySnapshot::toJson() const
{
    QJsonObject json = jsonWithoutPictures(*this);
    json.insert(QStringLiteral("logoDataUri"), orNull(logoDataUri));
    QJsonArray promoArray;
    for (const PromoSlide &slide : promos)
        promoArray.append(slide.toJson());
    json.insert(QStringLiteral("promos"), promoArray);
    return json;
}

QString DisplaySnapshot::encode() const
{
    // The same object as toJson(), but the pictures (hundreds of thousands of Base64 characters each) go
    // straight into the text: a QJsonObject would copy, convert and escape them again on every update.
    QString out = QString::fromUtf8(QJsonDocument(jsonWithoutPictures(*this)).toJson(QJsonDocument::Compact));
    // An estimate of the text still to come, with room for the keys. Escaped characters can make
    // the result longer; the string then grows as usual, at the cost of another allocation.
    qsizetype tail = 64 + (logoDataUri ? logoDataUri->size() : 0);
    for (const PromoSlide &slide : promos)
        tail += 40 + slide.title.size() + slide.subtitle.size() + slide.image.size();
    out.reserve(out.size() + tail);
    out.chop(1); // the closing brace; the object always has members
    out += QLatin1StringView(",\"logoDataUri\":");
    if (logoDataUri)
        appendJsonString(out, *logoDataUri);
    else
        out += QLatin1StringView("null");
    out += QLatin1StringView(",\"promos\":[");
    // Writes each slide by hand with the comma in front from the second one on; no slides give an
    // empty array. A field added to the slide's toJson() has to be added here too, or the sent
    // text lacks it.
    for (qsizetype i = 0; i < promos.size(); ++i) {
        const PromoSlide &slide = promos.at(i);
        out += QLatin1StringView(i ? ",{\"title\":" : "{\"title\":");
        appendJsonString(out, slide.title);
        out += QLatin1StringView(",\"subtitle\":");
        appendJsonString(out, slide.subtitle);
        out += QLatin1StringView(",\"image\":");
        appendJsonString(out, slide.image);
        out += u'}';
    }
    // Closes the array and also the object whose brace was chopped off above.
    out += QLatin1StringView("]}");
    return out;
}

// Reads the fields one by one into a fresh snapshot. A throw on the way discards everything read
// so far.
DisplaySnapshot DisplaySnapshot::fromJson(const QJsonObject &json)
{
    DisplaySnapshot s;
    s.storeName = text(json, QLatin1StringView("storeName"));
    s.currency = text(json, QLatin1StringView("currency"));
    s.logoDataUri = optionalText(json, QLatin1StringView("logoDataUri"));
    s.accentColor = accentOf(json);
    s.theme = enumOr(json, QLatin1StringView("theme"), &displayThemeByName, DisplayTheme::light);
    s.logoShape = enumOr(json, QLatin1StringView("logoShape"), &logoShapeByName, LogoShape::circle);
    s.welcomeMessage = text(json, QLatin1StringView("welcomeMessage"));
    s.promoText = text(json, QLatin1StringView("promoText"));
    s.showTax = flagOr(json, QLatin1StringView("showTax"));
    s.showQr = flagOr(json, QLatin1StringView("showQr"));
    s.showLogo = flagOr(json, QLatin1StringView("showLogo"));

    const QJsonValue promos = json.value(QLatin1StringView("promos"));
    if (promos.isArray()) {
        for (const QJsonValue &element : promos.toArray()) {
            // An element that is not an object is skipped and the other slides are kept. A missing
            // or null list means no slides, while any other type is an error.
            if (element.isObject())
                s.promos.append(PromoSlide::fromJson(element.toObject()));
        }
    } else if (!promos.isUndefined() && !promos.isNull()) {
        throw DisplayDecodeError("\"promos\" is not an array");
    }

    s.phase = enumOr(json, QLatin1StringView("phase"), &displayPhaseByName, DisplayPhase::idle);

    const QJsonValue lines = json.value(QLatin1StringView("lines"));
    if (lines.isArray()) {
        for (const QJsonValue &element : lines.toArray()) {
            // Stricter than the slides: one bad element fails the whole snapshot, since a dropped
            // line would leave the list out of step with the totals.
            if (!element.isObject())
                throw DisplayDecodeError("a line is not an object");
            s.lines.append(DisplayLine::fromJson(element.toObject()));
        }
    } else if (!lines.isUndefined() && !lines.isNull()) {
        throw DisplayDecodeError("\"lines\" is not an array");
    }

    s.lastAddedKey = optionalText(json, QLatin1StringView("lastAddedKey"));
    s.subtotal = amount(json, QLatin1StringView("subtotal"));
    s.discount = amount(json, QLatin1StringView("discount"));
    s.tax = amount(json, QLatin1StringView("tax"));
    s.taxRate = amount(json, QLatin1StringView("taxRate"));
    s.total = amount(json, QLatin1StringView("total"));

    const QJsonValue payment = json.value(QLatin1StringView("payment"));
    // Anything but an object leaves the payment unset and does not throw; the payment screen then
    // shows its awaiting state with the total.
    if (payment.isObject())
        s.payment = PaymentView::fromJson(payment.toObject());

    s.invoiceNumber = optionalText(json, QLatin1StringView("invoiceNumber"));
    s.zatcaQr = optionalText(json, QLatin1StringView("zatcaQr"));
    return s;
}

DisplaySnapshot DisplaySnapshot::decode(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw DisplayDecodeError("not JSON: " + error.errorString().toStdString());
    // Valid JSON can still be an array, such as [], which holds no fields to read.
    if (!doc.isObject())
        throw DisplayDecodeError("not a JSON object");
    return fromJson(doc.object());
}

// Nests JSON in JSON: the encoded snapshot becomes one escaped string, so {"a":1} is stored as
// "{\"a\":1}". The receiver parses twice, first this object, then the seed string with decode().
QString DisplaySnapshot::seedArgument() const
{
    QString out = QStringLiteral("{\"seed\":");
    appendJsonString(out, encode());
    out += u'}';
    return out;
}

} // namespace tamrik
