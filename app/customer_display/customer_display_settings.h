#pragma once
// The stored configuration of the customer display: whether it opens by itself, its look, texts, what it
// shows, its logo and slides, and its monitor. Loaded once by the start-up; the controller copies it into
// every snapshot.
#include "customer_display/display_enums.h"
#include "customer_display/promo_slide.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace tamrik {

struct CustomerDisplaySettings {
    bool enabled = false;
    QString welcomeMessage = QStringLiteral("أهلاً وسهلاً");
    QString promoText;
    qint64 accentColorValue = 0xFFF97316; // ARGB
    bool showTax = true;
    bool showQr = true;
    bool showLogo = true;
    QString logoDataUri; // "" = none
    DisplayTheme theme = DisplayTheme::light;
    LogoShape logoShape = LogoShape::circle;
    QList<PromoSlide> promos;
    int displayIndex = -1; // -1: the window manager chooses

    // Reads the "customerDisplay.*" preferences; any unreadable key gives the complete set of defaults.
    // Never fails.
    static QCoro::Task<CustomerDisplaySettings> load();
    // Writes all twelve keys; throws std::runtime_error when the store cannot be written.
    QCoro::Task<void> save() const;

    bool operator==(const CustomerDisplaySettings &) const = default;
};

} // namespace tamrik
