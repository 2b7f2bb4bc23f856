/*
 * Draws a receipt into bytes, sends them over a method channel and turns the reply into a flag.
 * The process-wide messenger sits in one function-local static that the constructor's default
 * argument reads, so it must be set before a printer is made without its own messenger.
 */
#include "printing/windows_printer.h"

#include "engine/log.h"
#include "printing/receipt_raster.h"

#include "engine/method_channel.h"

#include <QVariantMap>

namespace tamrik {

namespace {
QPointer<Messenger> &sharedMessenger()
{
    static QPointer<Messenger> messenger;
    return messenger;
}
} // namespace

void WindowsPrinter::useMessenger(Messenger *messenger)
{
    sharedMessenger() = messenger;
}

Messenger *WindowsPrinter::processMessenger()
{
    return sharedMessenger();
}

WindowsPrinter::WindowsPrinter(PaperWidth paperWidth, Messenger *messenger)
    : _paperWidth(paperWidth), _messenger(messenger)
{
}

QCoro::Task<bool> WindowsPrinter::printReceipt(ReceiptData data, bool openDrawer)
{
    QString error;
    try {
        const QByteArray bytes = ReceiptRaster::build(data, openDrawer, _paperWidth);
        // Thrown rather than returned, so a missing messenger ends in the same log line as a
        // drawing or channel failure.
        if (!_messenger)
            throw std::runtime_error("no raw-printing channel");
        const QVariantMap arguments{{QStringLiteral("bytes"), bytes}, {QStringLiteral("printer"), QVariant()}};
        const MethodChannel channel(*_messenger, kChannel);
        QCoro::Task<QVariant> call = channel.invokeMethod(kMethod, arguments);
        const QVariant reply = co_await call;
        // The type is checked first because toBool() alone would also turn a number such as 1 into
        // true.
        co_return reply.typeId() == QMetaType::Bool &&reply.toBool();
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what());
    }
    logLine(QStringLiteral("[PRINT win] failed: ") + error);
    co_return false;
}

} // namespace tamrik
