#pragma once
// Everything the selling screen opens elsewhere: full pages pushed above it, the dialogs of other screens,
// the update prompt. Each is started without waiting; failures are logged.
#include "screens/cashier/pos_scope.h"

#include <QString>

class QWidget;

namespace tamrik {

class CartState;
struct Sale;

void openCheckout(QWidget *host, PosScope scope, CartState &cart);
void openOpenShiftDialog(QWidget *host, PosScope scope);
void openCloseShiftDialog(QWidget *host, PosScope scope);
void openHome(QWidget *host, PosScope scope);
void openCustomerDisplaySettings(QWidget *host, PosScope scope);
// Nothing opens while start-up has made no printer manager (some tests).
void openPrinterSettings(QWidget *host, PosScope scope);
void openSales(QWidget *host, PosScope scope);
void openShifts(QWidget *host, PosScope scope);
void openFailedSales(QWidget *host, PosScope scope);
// The details page of one sale, titled with the number the caller showed.
void openSaleDetails(QWidget *host, PosScope scope, const Sale &sale);
// The return of one sale, titled with its invoice number.
void openReturnCreate(QWidget *host, PosScope scope, const QString &saleId, const QString &invoiceNumber);
void startUpdatePrompt(QWidget *host);

} // namespace tamrik
