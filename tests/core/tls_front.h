#pragma once
// A TLS front on loopback: takes TLS connections with the certificate it is given and passes what it
// decrypts to a plain HTTP server (the test back office) and the answers back. Counts the handshakes
// that completed, so a test sees whether any client got past the certificate.
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

namespace tamrik::test {

class TlsFront : public QTcpServer
{
public:
    TlsFront(QSslCertificate certificate, QSslKey key, quint16 backendPort)
        : _certificate(std::move(certificate)), _key(std::move(key)), _backendPort(backendPort)
    {
        listen(QHostAddress::LocalHost, 0);
    }
    QString baseUrl() const { return QStringLiteral("https://127.0.0.1:%1/api/v1").arg(serverPort()); }

    int handshakes = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *client = new QSslSocket(this);
        if (!client->setSocketDescriptor(descriptor)) {
            delete client;
            return;
        }
        client->setLocalCertificate(_certificate);
        client->setPrivateKey(_key);
        connect(client, &QSslSocket::encrypted, this, [this, client] {
            ++handshakes;
            auto *backend = new QTcpSocket(client);
            backend->connectToHost(QHostAddress::LocalHost, _backendPort);
            connect(client, &QSslSocket::readyRead, backend, [client, backend] { backend->write(client->readAll()); });
            connect(backend, &QTcpSocket::readyRead, client, [client, backend] { client->write(backend->readAll()); });
            connect(backend, &QTcpSocket::disconnected, client, &QSslSocket::disconnectFromHost);
            backend->write(client->readAll());
        });
        connect(client, &QSslSocket::disconnected, client, &QObject::deleteLater);
        client->startServerEncryption();
    }

private:
    QSslCertificate _certificate;
    QSslKey _key;
    quint16 _backendPort;
};

} // namespace tamrik::test
