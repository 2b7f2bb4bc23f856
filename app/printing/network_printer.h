#pragma once
// Sends a receipt's ESC/POS stream to a network printer over raw TCP (port 9100 by default). Made by the
// PrinterManager from the printer settings; keeps no connection between jobs.
#include "printing/printer_service.h"
#include "printing/printer_settings.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

class QTcpSocket;

namespace tamrik {

class NetworkPrinter : public PrinterService
{
public:
    static constexpr std::chrono::milliseconds kTimeout{6000};
    static constexpr std::chrono::milliseconds kRetryDelay{150};
    // Time given to the printer after the last byte has left, before the connection closes.
    static constexpr std::chrono::milliseconds kLinger{250};
    // How often the printer's acknowledgement of the sent bytes is looked at while the flush waits.
    static constexpr std::chrono::milliseconds kAcknowledgementPoll{10};

    NetworkPrinter(QString host, int port, PaperWidth paperWidth, std::chrono::milliseconds timeout = kTimeout);

    // False (with a log line) when the printer cannot be reached, or has not acknowledged every byte within
    // the time-out, or closed or reset the connection before.
    // A receipt that cannot be drawn throws RasterError.
    QCoro::Task<bool> printReceipt(ReceiptData data, bool openDrawer) override;

    const QString &host() const { return _host; }
    int port() const { return _port; }
    PaperWidth paperWidth() const { return _paperWidth; }
    std::chrono::milliseconds timeout() const { return _timeout; }

    // Two attempts, kRetryDelay apart; none when both fail.
    QCoro::Task<std::unique_ptr<QTcpSocket>> _connectWithRetry();
    QCoro::Task<bool> _send(std::unique_ptr<QTcpSocket> socket, QByteArray bytes);

private:
    QString where() const;

    QString _host;
    int _port;
    PaperWidth _paperWidth;
    std::chrono::milliseconds _timeout;
};

} // namespace tamrik
