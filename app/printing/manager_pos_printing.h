#pragma once
// The printer manager as the controller sees it: the checkout, reprints and the sale details' PDF go
// through this. Made by the entry next to the manager, which it does not own.
#include "state/pos_printing.h"

namespace tamrik {

class PrinterManager;

class ManagerPosPrinting : public PosPrinting
{
public:
    explicit ManagerPosPrinting(PrinterManager &manager) : _manager(manager) {}

    QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) override;
    QCoro::Task<bool> printA4Dispatch(ReceiptData data) override;
    QCoro::Task<bool> printKitchenTicket(QDateTime createdAt, QString invoiceNumber, QList<ReceiptLine> lines,
                                         std::optional<QString> orderTypeLabel, QString storeName,
                                         std::optional<QString> table) override;
    // An A4Printer of the configured A4 format and no printer name, used only to render.
    QCoro::Task<std::optional<QByteArray>> renderInvoicePdf(ReceiptData data) override;
    PrinterSettings settings() const override;
    bool isNative() const override;

private:
    PrinterManager &_manager;
};

} // namespace tamrik
