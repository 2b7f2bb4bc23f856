#pragma once
// What a network printer has acknowledged of the bytes sent to it on one TCP connection, and how that
// connection ends. NetworkPrinter makes one per job right after connecting. It reads the kernel's own
// count on a duplicate of the socket's descriptor, which stays readable after Qt has closed its own
// descriptor on the printer's close.
#include <QString>
#include <QtGlobal>

#include <optional>

class QTcpSocket;

namespace tamrik {

class DeliveryWatch
{
public:
    // Where the system cannot count acknowledged bytes, the send buffer is cut to this before the job is
    // written, so a write that drained leaves at most about this much unconfirmed.
    static constexpr int kUnconfirmedSendBuffer = 4096;

    struct Progress {
        bool open = false; // neither reset nor closed before every byte was acknowledged
        qint64 unacknowledged = 0;
    };

    explicit DeliveryWatch(QTcpSocket &socket);
    ~DeliveryWatch();
    DeliveryWatch(const DeliveryWatch &) = delete;
    DeliveryWatch &operator=(const DeliveryWatch &) = delete;

    // Of `sent` bytes written on the connection so far; none where the system cannot tell.
    std::optional<Progress> progress(qint64 sent) const;

    // The job is through: what the printer said is read away first, since input left unread turns the
    // close into a reset, which drops bytes still queued for the printer.
    void finish();
    // The job failed: a reset, so nothing the kernel still holds reaches a printer that might read again.
    void reset();

private:
    qintptr descriptor() const; // ours, else the socket's while Qt holds one

    QTcpSocket &_socket;
    qintptr _own = -1;
};

} // namespace tamrik
