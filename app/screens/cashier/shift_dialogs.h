#pragma once
// Opening and closing the cashier's shift from the selling screen. Both dialogs live in host's window;
// refusals reach the cashier as a red toast on that window's overlay, after the dialog has closed.
#include "screens/cashier/pos_scope.h"

#include <QCoroTask>

class QWidget;

namespace tamrik {

// Asks for the opening float and opens the shift; completes when the dialog has closed.
QCoro::Task<void> showOpenShiftDialog(QWidget *host, PosScope scope);

// Reloads the shift and the queued cash first, then shows the figures and takes the count; completes when
// the dialog has closed, or at once when host went away while the figures loaded.
QCoro::Task<void> showCloseShiftDialog(QWidget *host, PosScope scope);

} // namespace tamrik
