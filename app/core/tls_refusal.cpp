/*
 * Turns a refused handshake into a log line, a transport error and the cashier's text. The code
 * SslHandshakeFailedError ties them together: tlsRefusal sets it and networkFailure looks for it.
 */
#include "core/tls_refusal.h"

#include "engine/log.h"
#include "l10n/app_localizations.h"

#include <QSslCertificate>
#include <QStringList>

namespace tamrik {

QString describeTlsErrors(const QList<QSslError> &errors)
{
    QStringList reasons;
    for (const QSslError &error : errors) {
        QString reason = error.errorString();
        const QSslCertificate certificate = error.certificate();
        if (!certificate.isNull())
            reason += QStringLiteral(" (subject: %1)").arg(certificate.subjectDisplayName());
        // Compared with the subject included, so one reason given for two differently named
        // certificates is listed twice.
        if (!reasons.contains(reason))
            reasons.append(reason);
    }
    return reasons.join(QStringLiteral("; "));
}

TransportError tlsRefusal(const QUrl &url, const QList<QSslError> &errors, const QString &fallback)
{
    const QString reasons = errors.isEmpty() ? fallback : describeTlsErrors(errors);
    // 443 is logged when the address names no port.
    logLine(QStringLiteral("[API] TLS refused by %1:%2: %3").arg(url.host()).arg(url.port(443)).arg(reasons));
    return TransportError(QNetworkReply::SslHandshakeFailedError, reasons);
}

NetworkException networkFailure(const TransportError &error)
{
    // Every other code gets NetworkException's default text.
    if (error.code() != QNetworkReply::SslHandshakeFailedError)
        return NetworkException();
    return NetworkException(globalText(QStringLiteral("The connection to the server is not secure"),
                                       QStringLiteral("الاتصال بالخادم غير آمن")));
}

} // namespace tamrik
