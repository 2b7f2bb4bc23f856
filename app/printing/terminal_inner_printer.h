#pragma once
// The built-in printer of a POS terminal. Never available on a desktop: every print completes with
// false without drawing anything.
#include "printing/printer_service.h"
#include "printing/printer_settings.h"

namespace tamrik {

class TerminalInnerPrinter : public PrinterService
{
public:
    explicit TerminalInnerPrinter(PaperWidth paperWidth) : _paperWidth(paperWidth) {}
    QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) override;
    static QCoro::Task<bool> isAvailable();
    PaperWidth paperWidth() const { return _paperWidth; }

private:
    PaperWidth _paperWidth;
};

} // namespace tamrik
