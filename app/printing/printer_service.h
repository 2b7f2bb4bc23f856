#pragma once
// What every printer backend offers the PrinterManager: print one receipt, completing with whether the
// printer took it.
#include "printing/receipt_data.h"

#include <QCoroTask>

namespace tamrik {

class PrinterService
{
public:
    virtual ~PrinterService() = default;
    // openDrawer asks for the cash-drawer pulse before the receipt. The data is taken by value: the
    // job may outlive the caller's copy.
    virtual QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) = 0;
    virtual bool isNative() const { return true; }
};

} // namespace tamrik
