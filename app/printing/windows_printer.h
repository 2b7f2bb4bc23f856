#pragma once
// Hands a receipt's ESC/POS stream to the runner over the "tamrik/printer" method channel, which writes
// it to the default Windows printer as one raw spooler job and answers once the job has ended.
#include "printing/printer_service.h"
#include "printing/printer_settings.h"

#include <QPointer>

namespace tamrik {

class Messenger;

class WindowsPrinter : public PrinterService
{
public:
    static inline const QString kChannel = QStringLiteral("tamrik/printer");
    static inline const QString kMethod = QStringLiteral("printRaw");

    // The messenger of the cashier window's engine, set by the entry for that engine only; printers made
    // without one use it. Forgotten when that engine goes, so no printer reaches a freed messenger.
    static void useMessenger(Messenger *messenger);
    static Messenger *processMessenger();

    explicit WindowsPrinter(PaperWidth paperWidth, Messenger *messenger = processMessenger());

    // True only when the runner answers true; a false or null answer, an error answer, a missing handler
    // or a drawing failure give false with a "[PRINT win] failed: " line. No answer at all leaves the
    // wait to the manager's watchdog.
    QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) override;

    PaperWidth paperWidth() const { return _paperWidth; }

private:
    PaperWidth _paperWidth;
    QPointer<Messenger> _messenger; // null once its engine has gone
};

} // namespace tamrik
