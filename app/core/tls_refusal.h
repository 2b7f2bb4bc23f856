#pragma once
// A connection to the service refused for its certificate (self-signed, expired, for another name,
// from an issuer nobody trusts). The service client turns its failed replies into this, which logs why
// in one line, and tells the cashier the connection is not secure rather than that the internet is down.
#include "core/network_exception.h"
#include "core/transport_error.h"

#include <QList>
#include <QSslError>
#include <QUrl>

namespace tamrik {

// "the certificate is self-signed (subject: CN=…)": each reason once, the certificate named by subject only.
QString describeTlsErrors(const QList<QSslError> &errors);

// Logs "[API] TLS refused by <host:port>: <reasons>" and gives the transport failure the client throws.
// `fallback` stands for the reasons when Qt reported none (a failed handshake).
TransportError tlsRefusal(const QUrl &url, const QList<QSslError> &errors, const QString &fallback);

// What the cashier reads for a failure: for a refused certificate, that the connection is not secure.
NetworkException networkFailure(const TransportError &error);

} // namespace tamrik
