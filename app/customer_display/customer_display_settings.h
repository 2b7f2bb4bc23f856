#pragma once
// Settings of the customer-facing display. Stand-in until the customer-display subsystem lands: it carries
// the defaults and reads the two keys that start-up and the selling screen need.
#include <QColor>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamrik {

struct CustomerDisplaySettings {
    bool enabled = false;
    QString welcomeText = QStringLiteral("أهلاً وسهلاً");
    std::optional<QString> promoText;
    QColor accentColor = QColor::fromRgba(0xFFF97316);
    bool showTax = true;
    bool showQr = true;
    bool showLogo = true;
    std::optional<QString> logoImage;
    QString theme = QStringLiteral("light");
    QString logoShape = QStringLiteral("circle");
    QStringList slides;
    int displayIndex = -1;

    // Reads "customerDisplay.enabled" and "customerDisplay.displayIndex"; never fails (defaults instead).
    static QCoro::Task<CustomerDisplaySettings> load();
};

} // namespace tamrik
