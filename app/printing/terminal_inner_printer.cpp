/*
 * Answers both the print request and the availability question with a constant false; the
 * arguments go unused.
 */
#include "printing/terminal_inner_printer.h"

namespace tamrik {

QCoro::Task<bool> TerminalInnerPrinter::printReceipt(ReceiptData data, bool openDrawer)
{
    Q_UNUSED(data);
    Q_UNUSED(openDrawer);
    co_return false;
}

QCoro::Task<bool> TerminalInnerPrinter::isAvailable()
{
    co_return false;
}

} // namespace tamrik
