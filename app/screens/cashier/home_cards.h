#pragma once
// One card of the module hub and the hub's two constant card lists: the back-office modules first, then
// the ERP ones. Which of them a cashier sees is the hub's decision (role and module tests).
#include "components/app_icons.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamrik {

struct HomeCard {
    QString titleEn;
    QString titleAr;
    QString route;
    AppIcon icon;
    QColor accent;
    std::optional<QString> permission; // module name in the role table
    std::optional<QStringList> roles;  // consulted only without a permission
    std::optional<QString> moduleKey;  // must be enabled in the modules map
    std::optional<QString> badge;

    QString title(bool english) const { return english ? titleEn : titleAr; }
};

// The 18 back-office cards, in their order.
const QList<HomeCard> &homeNavCards();
// The 8 ERP cards, each with a module key and a badge.
const QList<HomeCard> &homeErpCards();

} // namespace tamrik
