/*
 * Checks the update feed and, on request, fetches and starts the installer. checkForUpdate() turns
 * a failed request or an unsuitable entry into an empty result, while downloadAndInstall() reports
 * refusals by throwing UpdateError. The download is written and hashed in one pass, so size and
 * digest are known once the last byte is in, and the launcher runs after both have passed. Both
 * methods are coroutines waiting on a reply of the service's own _http, so the service must
 * outlive them.
 */
#include "services/update_service.h"

#include "engine/log.h"
#include "engine/waits.h"
#include "l10n/app_localizations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

#ifndef TAMRIK_UPDATE_FEED_URL_DEFAULT
#define TAMRIK_UPDATE_FEED_URL_DEFAULT "https://tamrik.com/downloads/latest.json"
#endif

namespace tamrik {

namespace {

constexpr qint64 kHashChunkBytes = 1024 * 1024;
// What Qt may hold of the installer before it is written out: past this it stops reading the socket.
constexpr qint64 kDownloadBufferBytes = 4 * kHashChunkBytes;

struct ReplyDeleter {
    void operator()(QNetworkReply *r) const
    {
        // The coroutine may be resumed from within one of the reply's own signals, where a direct
        // delete would destroy the sender while it is still emitting; deleteLater() waits for the
        // event loop.
        if (r)
            r->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// The text of a refusal: the plain pair once the UI has set the language, a more specific Arabic text before.
QString refusal(const QString &specificArabic)
{
    if (globalLocalizations == nullptr)
        return specificArabic;
    return globalText(QStringLiteral("Couldn't download the update file"), QStringLiteral("تعذّر تنزيل ملف التحديث"));
}

QString downloadFailedText()
{
    return globalText(QStringLiteral("Couldn't download the update file"), QStringLiteral("تعذّر تنزيل ملف التحديث"));
}

// Qt has no connect time-out of its own: abort the reply unless the request went out in time.
void armConnectTimeout(QNetworkReply *reply, std::chrono::milliseconds timeout)
{
    // The timer is the reply's child, so it goes with it and cannot fire on a deleted reply.
    // Either signal below ends the connect phase; from then on the request's transfer timeout is
    // what limits the wait.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::requestSent, timer, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, &QTimer::stop);
    timer->start(timeout);
}

} // namespace

UpdateError::UpdateError(const QString &message)
    : std::runtime_error((QStringLiteral("Exception: ") + message).toStdString()), _message(message)
{
}

UpdateService::UpdateService(QObject *parent)
    : UpdateService([](const QString &program,
                       const QStringList &arguments) { return QProcess::startDetached(program, arguments); },
                    Timeouts{}, parent)
{
}

UpdateService::UpdateService(Launcher launcher, Timeouts timeouts, QObject *parent)
    : QObject(parent), _launcher(std::move(launcher)), _timeouts(timeouts)
{
    // Redirects are followed, but not from https to http, so an https url in the manifest cannot
    // end in a plain http download.
    _http.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QString UpdateService::feedUrl()
{
    const QString env = qEnvironmentVariable("TAMRIK_UPDATE_FEED_URL");
    return env.isEmpty() ? QStringLiteral(TAMRIK_UPDATE_FEED_URL_DEFAULT) : env;
}

bool UpdateService::isValidVersion(const QString &version)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(R"(\d+(\.\d+){1,3})")));
    return pattern.match(version).hasMatch();
}

bool UpdateService::isAcceptableSize(qint64 bytes)
{
    return bytes >= kMinInstallerBytes && bytes <= kMaxInstallerBytes;
}

QList<qint64> UpdateService::_parts(const QString &version)
{
    QList<qint64> parts;
    const QString core = version.section(QLatin1Char('+'), 0, 0);
    for (const QString &piece : core.split(QLatin1Char('.'))) {
        qint64 value = 0;
        // Non-digits are skipped, not refused: "0b2" reads as 2 and an empty piece as 0. The part
        // after "+" is already gone, so "1.0.9+4" gives 1, 0, 9.
        for (const QChar c : piece) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                value = std::min<qint64>(value * 10 + (c.unicode() - '0'), 999'999'999'999LL); // no overflow
        }
        parts.append(value);
    }
    return parts;
}

bool UpdateService::_isNewer(const QString &version)
{
    const QList<qint64> a = _parts(version);
    const QList<qint64> b = _parts(QString(kRunningVersion));
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

QString UpdateService::installerPath(const QString &version)
{
    const QString name = QStringLiteral("TamrikPOS-Setup-") + version + QStringLiteral(".exe");
    return QDir::toNativeSeparators(QDir(QDir::tempPath()).filePath(name));
}

QCoro::Task<QString> UpdateService::_fileSha256(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk;
    while (!file.atEnd()) {
        chunk = file.read(kHashChunkBytes);
        // With a read error the digest would cover only part of the file, so an empty text is
        // returned instead.
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            co_return QString();
        hash.addData(chunk);
    }
    co_return QString::fromLatin1(hash.result().toHex());
}

QCoro::Task<std::optional<UpdateInfo>> UpdateService::checkForUpdate()
{
    try {
        QNetworkRequest request{QUrl(feedUrl())};
        request.setRawHeader("Cache-Control", "no-cache");
        request.setRawHeader("Accept", "application/json");
        request.setTransferTimeout(int(_timeouts.check.count()));
        ReplyPtr reply(_http.get(request));
        armConnectTimeout(reply.get(), _timeouts.connect);
        co_await waitForFinished(reply.get());
        if (reply->error() != QNetworkReply::NoError)
            co_return std::nullopt;
        const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
        // Broken JSON or an array becomes an empty object, whose empty version ends the check at
        // the next test. A missing sha256 is not looked at here; downloadAndInstall() refuses it.
        const UpdateInfo info = UpdateInfo::fromJson(doc.isObject() ? doc.object() : QJsonObject());
        if (info.version.isEmpty() || info.url.isEmpty())
            co_return std::nullopt;
        if (!isValidVersion(info.version))
            co_return std::nullopt;
        if (!info.url.toLower().startsWith(QStringLiteral("https://")))
            co_return std::nullopt;
        if (!_isNewer(info.version))
            co_return std::nullopt;
        co_return info;
    } catch (const std::exception &e) {
        logLine(QStringLiteral("[Update] check failed: %1").arg(QString::fromUtf8(e.what())));
        co_return std::nullopt;
    }
}

// info is taken by value because the coroutine frame must own it across the wait. The order of
// steps matters: what cannot be verified is refused before the disk is touched, and the launch
// comes after the size and digest checks.
QCoro::Task<bool> UpdateService::downloadAndInstall(UpdateInfo info, Progress onProgress)
{
    if (info.sha256.isEmpty())
        throw UpdateError(refusal(QStringLiteral("التحديث غير موقّع ببصمة تحقق (sha256) — أُلغي لحمايتك")));
    if (!isValidVersion(info.version))
        throw UpdateError(refusal(QStringLiteral("رقم إصدار غير صالح في البيان")));

    // The temp folder may be shared: never write through a file or link someone else left at our name.
    const QString path = installerPath(info.version);
    // If the old file cannot be removed, or another one appears before the open, NewOnly makes the
    // open fail instead of writing into it.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        logLine(QStringLiteral("[Update] cannot create %1: %2").arg(path, file.errorString()));
        throw UpdateError(downloadFailedText());
    }

    QNetworkRequest request{QUrl(info.url)};
    request.setTransferTimeout(int(_timeouts.receive.count()));
    ReplyPtr reply(_http.get(request));
    reply->setReadBufferSize(kDownloadBufferBytes);
    armConnectTimeout(reply.get(), _timeouts.connect);

    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 written = 0;
    bool writeFailed = false;
    bool tooLarge = false;
    QNetworkReply *r = reply.get();
    auto drain = [&] {
        // Either flag stops further reading. Each is set before abort(), since abort() can emit
        // the reply's signals at once and the code they reach must already see the reason.
        while (r->bytesAvailable() > 0 && !writeFailed && !tooLarge) {
            const QByteArray chunk = r->read(kHashChunkBytes);
            if (chunk.isEmpty())
                break;
            if (written + chunk.size() > kMaxInstallerBytes) {
                tooLarge = true; // no point in filling the disk past the limit
                r->abort();
                break;
            }
            if (file.write(chunk) != chunk.size()) {
                writeFailed = true;
                r->abort();
                break;
            }
            hash.addData(chunk);
            written += chunk.size();
        }
    };
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [&] {
        const QVariant declared = r->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > kMaxInstallerBytes && !tooLarge) {
            tooLarge = true; // refused before a byte of it is read
            r->abort();
        }
    });
    QObject::connect(r, &QNetworkReply::readyRead, r, drain);
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [&](qint64 received, qint64 total) {
        // Without a Content-Length Qt still reports received/received at the end; the total is not known.
        const bool known = r->header(QNetworkRequest::ContentLengthHeader).isValid();
        if (known && total > 0 && onProgress)
            onProgress(double(received) / double(total));
    });
    co_await waitForFinished(r);
    // The lambdas refer to locals of this frame, and the reply lives on until its deleteLater() is
    // handled, so nothing may still be connected when the frame goes.
    QObject::disconnect(r, nullptr, r, nullptr);

    auto discard = [&] {
        // Windows does not delete a file that this process still holds open, so the close comes
        // first.
        file.close();
        QFile::remove(path);
    };
    // Tested first because the abort() that goes with it also leaves an error on the reply, which
    // the next test would log as a failed download.
    if (tooLarge) {
        discard();
        throw UpdateError(refusal(QStringLiteral("تعذّر تنزيل ملف التحديث")));
    }
    if (writeFailed || r->error() != QNetworkReply::NoError) {
        logLine(
            QStringLiteral("[Update] download failed: %1").arg(writeFailed ? file.errorString() : r->errorString()));
        discard();
        throw UpdateError(downloadFailedText());
    }
    // Data may still sit in the reply after the last readyRead. This late pass can hit the same
    // limits, so the flags are tested again, and flush() brings out a full disk that buffered
    // writes had hidden.
    drain();
    if (writeFailed || tooLarge || !file.flush()) {
        discard();
        throw UpdateError(downloadFailedText());
    }
    file.close();

    // The upper limit was already enforced while reading, so what this can still catch is a body
    // under 1024 bytes, such as a short page sent in place of the installer.
    if (!isAcceptableSize(written)) {
        QFile::remove(path);
        throw UpdateError(refusal(QStringLiteral("تعذّر تنزيل ملف التحديث")));
    }
    // Compared against the bytes this process wrote, not a reread that another user could have swapped.
    if (QString::fromLatin1(hash.result().toHex()) != info.sha256) {
        QFile::remove(path);
        throw UpdateError(refusal(QStringLiteral("فشل التحقق من سلامة ملف التحديث (بصمة غير مطابقة)")));
    }
    if (!_launcher(path, {QStringLiteral("/SILENT"), QStringLiteral("/NORESTART")})) {
        logLine(QStringLiteral("[Update] could not start %1").arg(path));
        throw UpdateError(
            globalText(QStringLiteral("Couldn't start the installer"), QStringLiteral("تعذّر تشغيل برنامج التثبيت")));
    }
    logLine(QStringLiteral("[Update] started the installer of %1").arg(info.version));
    co_return true;
}

} // namespace tamrik
