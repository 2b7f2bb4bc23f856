/*
 * Passes the controller's print calls on to the printer manager and renders invoice PDFs with an
 * A4 printer of its own. Arguments are taken by value and moved onward, so nothing depends on the
 * caller's objects while a coroutine is suspended. Exceptions from the print calls reach the
 * awaiting caller; renderInvoicePdf turns them into an empty result.
 */
#include "printing/manager_pos_printing.h"

#include "printing/a4_printer.h"
#include "printing/printer_manager.h"

namespace tamrik {

QCoro::Task<bool> ManagerPosPrinting::printReceipt(ReceiptData data, bool openDrawer)
{
    // The named task stays in this frame until its result is read.
    QCoro::Task<bool> run = _manager.printReceipt(std::move(data), openDrawer);
    co_return co_await run;
}

QCoro::Task<bool> ManagerPosPrinting::printA4Dispatch(ReceiptData data)
{
    QCoro::Task<bool> run = _manager.printA4Dispatch(std::move(data));
    co_return co_await run;
}

QCoro::Task<bool> ManagerPosPrinting::printKitchenTicket(QDateTime createdAt, QString invoiceNumber,
                                                         QList<ReceiptLine> lines,
                                                         std::optional<QString> orderTypeLabel, QString storeName,
                                                         std::optional<QString> table)
{
    QCoro::Task<bool> run =
        _manager.printKitchenTicket(std::move(createdAt), std::move(invoiceNumber), std::move(lines),
                                    std::move(orderTypeLabel), std::move(storeName), std::move(table));
    co_return co_await run;
}

QCoro::Task<std::optional<QByteArray>> ManagerPosPrinting::renderInvoicePdf(ReceiptData data)
{
    // Made anew for each call, so it uses the A4 format set at that moment, and held here until
    // rendering ends.
    auto printer = std::make_shared<A4Printer>(_manager.settings().a4Format, QString());
    std::optional<QByteArray> pdf;
    try {
        QCoro::Task<std::optional<QByteArray>> render = printer->renderPdf(std::move(data));
        pdf = co_await render;
    } catch (...) {
        pdf.reset(); // never raises towards the sale details
    }
    co_return pdf;
}

PrinterSettings ManagerPosPrinting::settings() const
{
    return _manager.settings();
}

bool ManagerPosPrinting::isNative() const
{
    return _manager.isNative();
}

} // namespace tamrik
