#pragma once
// After a sale: follows the receipt's print job and, when it ends with anything but success, shows a red
// toast on the selling window's overlay (taken before the checkout page closed, so the page's going away
// cannot silence it).
#include "state/checkout_result.h"

#include <QPointer>
#include <QString>

namespace tamrik {

class WindowOverlay;

void watchReceiptPrint(PrintJob job, QPointer<WindowOverlay> overlay);

} // namespace tamrik
