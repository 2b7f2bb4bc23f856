#include "customer_display/display_snapshot.h"

#include "customer_display/display_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace tamrik {

namespace {

using namespace displayjson;

template <typename E>
E enumOr(const QJsonObject &json, QLatin1StringView key, std::optional<E> (*byName)(const QString &), E fallback)
{
    const QJsonValue v = json.value(key);
    if (!v.isString())
        return fallback;
    return byName(v.toString()).value_or(fallback);
}

bool flagOr(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue v = json.value(key);
    return !(v.isBool() && !v.toBool());
}

qint64 accentOf(const QJsonObject &json)
{
    const QJsonValue v = json.value(QLatin1StringView("accentColor"));
    if (!v.isDouble())
        return DisplaySnapshot::kDefaultAccent;
    const double d = v.toDouble();
    // Whole numbers only; the parsed value no longer tells "12" from "12.0", so both count.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e18)
        return DisplaySnapshot::kDefaultAccent;
    return qint64(d);
}

} // namespace

qint64 DisplaySnapshot::itemCount() const
{
    double sum = 0;
    for (const DisplayLine &line : lines)
        sum += line.qty;
    return qint64(std::round(sum));
}

QJsonObject DisplaySnapshot::toJson() const
{
    QJsonArray promoArray;
    for (const PromoSlide &slide : promos)
        promoArray.append(slide.toJson());
    QJsonArray lineArray;
    for (const DisplayLine &line : lines)
        lineArray.append(line.toJson());
    QJsonObject json;
    json.insert(QStringLiteral("storeName"), storeName);
    json.insert(QStringLiteral("currency"), currency);
    json.insert(QStringLiteral("logoDataUri"), orNull(logoDataUri));
    json.insert(QStringLiteral("accentColor"), accentColor);
    json.insert(QStringLiteral("theme"), enumName(theme));
    json.insert(QStringLiteral("logoShape"), enumName(logoShape));
    json.insert(QStringLiteral("welcomeMessage"), welcomeMessage);
    json.insert(QStringLiteral("promoText"), promoText);
    json.insert(QStringLiteral("showTax"), showTax);
    json.insert(QStringLiteral("showQr"), showQr);
    json.insert(QStringLiteral("showLogo"), showLogo);
    json.insert(QStringLiteral("promos"), promoArray);
    json.insert(QStringLiteral("phase"), enumName(phase));
    json.insert(QStringLiteral("lines"), lineArray);
    json.insert(QStringLiteral("lastAddedKey"), orNull(lastAddedKey));
    json.insert(QStringLiteral("subtotal"), subtotal);
    json.insert(QStringLiteral("discount"), discount);
    json.insert(QStringLiteral("tax"), tax);
    json.insert(QStringLiteral("taxRate"), taxRate);
    json.insert(QStringLiteral("total"), total);
    json.insert(QStringLiteral("payment"), payment ? QJsonValue(payment->toJson()) : QJsonValue(QJsonValue::Null));
    json.insert(QStringLiteral("invoiceNumber"), orNull(invoiceNumber));
    json.insert(QStringLiteral("zatcaQr"), orNull(zatcaQr));
    return json;
}

QString DisplaySnapshot::encode() const
{
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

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
    if (!doc.isObject())
        throw DisplayDecodeError("not a JSON object");
    return fromJson(doc.object());
}

QString DisplaySnapshot::seedArgument() const
{
    const QJsonObject arg{{QStringLiteral("seed"), encode()}};
    return QString::fromUtf8(QJsonDocument(arg).toJson(QJsonDocument::Compact));
}

} // namespace tamrik
