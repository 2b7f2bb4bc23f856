#pragma once
// What the controller needs of the printer coordinator. The printing subsystem's PrinterManager is
// handed in behind this, so the checkout and the reprint paths never depend on a backend.
#include "printing/printer_settings.h"
#include "printing/receipt_data.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tamrik {

class PosPrinting
{
public:
    virtual ~PosPrinting() = default;

    // Each completes with true when it printed and false on any failure; none of them throws.
    virtual QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) = 0;
    virtual QCoro::Task<bool> printA4Dispatch(ReceiptData data) = 0;
    virtual QCoro::Task<bool> printKitchenTicket(QDateTime createdAt, QString invoiceNumber, QList<ReceiptLine> lines,
                                                 std::optional<QString> orderTypeLabel, QString storeName,
                                                 std::optional<QString> table) = 0;
    // Completes with the invoice PDF, or none when none could be made.
    virtual QCoro::Task<std::optional<QByteArray>> renderInvoicePdf(ReceiptData data) = 0;

    virtual PrinterSettings settings() const = 0;
    virtual bool isNative() const { return true; }
};

} // namespace tamrik
