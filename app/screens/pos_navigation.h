#pragma once
// Everything the selling screen opens elsewhere: full pages pushed above it, the dialogs of other screens,
// the update prompt. Each is started without waiting; failures are logged.
#include "components/app_icons.h"
#include "screens/pos_scope.h"

#include <QColor>
#include <QString>

class QWidget;

namespace tamrik {

class CartState;

void openCheckout(QWidget *host, PosScope scope, CartState &cart);
void openOpenShiftDialog(QWidget *host, PosScope scope);
void openCloseShiftDialog(QWidget *host, PosScope scope);
void openHome(QWidget *host, PosScope scope);
void openCustomerDisplaySettings(QWidget *host, PosScope scope);
// Nothing opens while start-up has made no printer manager (some tests).
void openPrinterSettings(QWidget *host, PosScope scope);
// A page of the back office that this build does not have yet: its title on the placeholder page.
void openPendingPage(QWidget *host, const QString &title, AppIcon icon, QColor accent);
void startUpdatePrompt(QWidget *host);

} // namespace tamrik
