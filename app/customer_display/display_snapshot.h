#pragma once
// The whole state of the customer display in one value: what the customer sees and how it looks. The
// cashier side builds it and sends its JSON text to the display window, which renders it.
#include "customer_display/display_enums.h"
#include "customer_display/display_line.h"
#include "customer_display/payment_view.h"
#include "customer_display/promo_slide.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tamrik {

struct DisplaySnapshot {
    static constexpr qint64 kDefaultAccent = 0xFFF97316;

    QString storeName;
    QString currency = QStringLiteral("ر.س");
    std::optional<QString> logoDataUri;  // a data URI, or an http URL
    qint64 accentColor = kDefaultAccent; // ARGB
    DisplayTheme theme = DisplayTheme::light;
    LogoShape logoShape = LogoShape::circle;
    QString welcomeMessage = QStringLiteral("أهلاً وسهلاً");
    QString promoText;
    bool showTax = true;
    bool showQr = true;
    bool showLogo = true;
    QList<PromoSlide> promos;
    DisplayPhase phase = DisplayPhase::idle;
    QList<DisplayLine> lines;
    std::optional<QString> lastAddedKey;
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double taxRate = 0;
    double total = 0; // on the paid screen the amount paid
    std::optional<PaymentView> payment;
    std::optional<QString> invoiceNumber;
    std::optional<QString> zatcaQr;

    // Sum of the quantities, halves away from zero.
    qint64 itemCount() const;

    // Every key, every time; null fields as JSON null.
    QJsonObject toJson() const;
    QString encode() const;
    // Lenient; throws DisplayDecodeError on the cases that fail (non-array lines, a non-number amount, ...).
    static DisplaySnapshot fromJson(const QJsonObject &json);
    // Throws DisplayDecodeError on text that is not a JSON object or does not decode.
    static DisplaySnapshot decode(const QString &text);

    // The creation argument of the display window: {"seed": encode()} as JSON text.
    QString seedArgument() const;
    static constexpr QLatin1StringView kUpdateMethod{"update"};

    bool operator==(const DisplaySnapshot &) const = default;
};

} // namespace tamrik
