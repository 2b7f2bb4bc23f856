#ifdef _WIN32
// SIO_TCP_INFO and TCP_INFO_v0 are declared from Windows 10 1703 on (Qt 6 needs a later one anyway).
#ifndef NTDDI_VERSION
#define NTDDI_VERSION 0x0A000003
#endif
#include <winsock2.h>
// winsock2.h first
#include <mstcpip.h>
#else
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "printing/delivery_watch.h"

#include <QTcpSocket>

#include <algorithm>

namespace tamrik {

namespace {

#ifdef _WIN32
using Native = SOCKET;
#else
using Native = int;
#endif

Native native(qintptr descriptor)
{
    return Native(descriptor);
}

qintptr duplicate(qintptr descriptor)
{
    if (descriptor < 0)
        return -1;
#ifdef _WIN32
    WSAPROTOCOL_INFOW info{};
    if (::WSADuplicateSocketW(native(descriptor), ::GetCurrentProcessId(), &info) != 0)
        return -1;
    const SOCKET copy =
        ::WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0, WSA_FLAG_OVERLAPPED);
    return copy == INVALID_SOCKET ? -1 : qintptr(copy);
#else
    return ::fcntl(native(descriptor), F_DUPFD_CLOEXEC, 0);
#endif
}

void closeDescriptor(qintptr descriptor)
{
#ifdef _WIN32
    ::closesocket(native(descriptor));
#else
    ::close(native(descriptor));
#endif
}

std::optional<DeliveryWatch::Progress> kernelProgress(qintptr descriptor, qint64 sent)
{
    if (descriptor < 0)
        return std::nullopt;
#ifdef _WIN32
    DWORD version = 0;
    DWORD size = 0;
    TCP_INFO_v0 info{};
    if (::WSAIoctl(native(descriptor), SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &size, nullptr,
                   nullptr) != 0)
        return std::nullopt;
    // Bytes still in the send buffer have not gone out yet; those that went out may still be in flight.
    const qint64 unsent = std::max<qint64>(0, sent - qint64(info.BytesOut));
    return DeliveryWatch::Progress{info.State == TCPSTATE_ESTABLISHED || info.State == TCPSTATE_CLOSE_WAIT,
                                   unsent + qint64(info.BytesInFlight)};
#else
    Q_UNUSED(sent);
    tcp_info info{};
    socklen_t size = sizeof info;
    int queued = 0; // sent or not, not acknowledged
    if (::getsockopt(native(descriptor), IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        ::ioctl(native(descriptor), SIOCOUTQ, &queued) != 0)
        return std::nullopt;
    // A reset empties the queue and closes the connection; a printer that closed its side after reading
    // leaves it in CLOSE_WAIT.
    return DeliveryWatch::Progress{info.tcpi_state == TCP_ESTABLISHED || info.tcpi_state == TCP_CLOSE_WAIT,
                                   qint64(queued)};
#endif
}

} // namespace

DeliveryWatch::DeliveryWatch(QTcpSocket &socket) : _socket(socket), _own(duplicate(socket.socketDescriptor()))
{
    if (kernelProgress(_own, 0))
        return;
    // Wine has no SIO_TCP_INFO: without a count, only a small send buffer keeps a drained write close to
    // what the printer took.
    if (_own >= 0)
        closeDescriptor(_own);
    _own = -1;
    const qintptr fd = socket.socketDescriptor();
    if (fd >= 0) {
        const int size = kUnconfirmedSendBuffer;
        ::setsockopt(native(fd), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&size), int(sizeof size));
    }
}

DeliveryWatch::~DeliveryWatch()
{
    if (_own >= 0)
        closeDescriptor(_own);
}

std::optional<DeliveryWatch::Progress> DeliveryWatch::progress(qint64 sent) const
{
    return kernelProgress(_own, sent);
}

qintptr DeliveryWatch::descriptor() const
{
    return _own >= 0 ? _own : _socket.socketDescriptor();
}

void DeliveryWatch::finish()
{
    _socket.readAll();
    const qintptr fd = descriptor();
    if (fd >= 0) {
        char scratch[4096];
        for (;;) {
#ifdef _WIN32
            u_long pending = 0;
            if (::ioctlsocket(native(fd), FIONREAD, &pending) != 0 || pending == 0)
                break;
            const int n = ::recv(native(fd), scratch, int(sizeof scratch), 0);
#else
            const auto n = ::recv(native(fd), scratch, sizeof scratch, MSG_DONTWAIT);
#endif
            if (n <= 0)
                break;
        }
    }
    _socket.close();
    if (_own >= 0)
        closeDescriptor(_own);
    _own = -1;
}

void DeliveryWatch::reset()
{
    // Linger 0 holds for the connection, whichever of its descriptors sets it; the last close resets.
    const qintptr fd = descriptor();
    if (fd >= 0) {
        const linger now{1, 0};
        ::setsockopt(native(fd), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&now), int(sizeof now));
    }
    _socket.abort();
    if (_own >= 0)
        closeDescriptor(_own);
    _own = -1;
}

} // namespace tamrik
