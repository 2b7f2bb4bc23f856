#pragma once
// A till whose receipts go through the real printer manager over TCP to a loopback printer, which notes
// when the last byte of a whole receipt has arrived: the end of the checkout benchmarks' timing.
#include "core/preferences.h"
#include "printing/manager_pos_printing.h"
#include "printing/printer_manager.h"
#include "shop_fixture.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <optional>

namespace tamrik::bench {

// Bytes of an ESC/POS raster stream up to and including the cut, or 0 while it is not all there.
inline qsizetype completeStreamLength(const QByteArray &s)
{
    qsizetype at = 0;
    if (s.startsWith("\x1B\x70"))
        at += 5;
    at += 2; // ESC @
    while (at + 8 <= s.size() && s.at(at) == '\x1D' && s.at(at + 1) == 'v') {
        const qsizetype n = uchar(s.at(at + 4)) | uchar(s.at(at + 5)) << 8;
        const qsizetype d = uchar(s.at(at + 6)) | uchar(s.at(at + 7)) << 8;
        at += 8 + n * d;
    }
    constexpr qsizetype kFeedAndCut = 9;
    return at + kFeedAndCut <= s.size() && s.mid(at + 6, 3) == QByteArray("\x1D\x56\x00", 3) ? at + kFeedAndCut : 0;
}

// The printer: takes every connection and notes when the last byte of a whole receipt has arrived.
class LoopbackPrinter
{
public:
    LoopbackPrinter()
    {
        _server.listen(QHostAddress::LocalHost);
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { take(socket->readAll()); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return _server.serverPort(); }
    void expectReceipt(const QElapsedTimer *clock)
    {
        _bytes.clear();
        _clock = clock;
        _printedAtNs.reset();
    }
    std::optional<qint64> printedAtNs() const { return _printedAtNs; }

private:
    void take(const QByteArray &bytes)
    {
        _bytes += bytes;
        if (!_printedAtNs && _clock && completeStreamLength(_bytes) > 0)
            _printedAtNs = _clock->nsecsElapsed();
    }
    QTcpServer _server;
    QByteArray _bytes;
    const QElapsedTimer *_clock = nullptr;
    std::optional<qint64> _printedAtNs;
};

// A till whose receipts go through the real printer manager to the loopback printer over TCP: a Shop, made
// with its catalog size, or a Till, made with the URL and folder of a back office apart.
template <typename Kind> struct PrintingTill {
    template <typename... Where> explicit PrintingTill(const Where &...where) : shop(where..., &printing) {}

    static PrinterSettings settingsFor(const LoopbackPrinter &printer)
    {
        PrinterSettings s;
        s.format = PrintFormat::thermal;
        s.backend = PrinterBackend::network;
        s.host = QStringLiteral("127.0.0.1");
        s.port = printer.port();
        s.paperWidth = PaperWidth::mm80;
        s.openDrawer = true;
        return s;
    }

    LoopbackPrinter printer;
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("printer-preferences.json"))};
    PrinterManager manager{settingsFor(printer), SecondaryPrinterConfig(), prefs};
    ManagerPosPrinting printing{manager};
    Kind shop;
};

using PrintingShop = PrintingTill<Shop>;

} // namespace tamrik::bench
