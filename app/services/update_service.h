#pragma once
// Self-update: reads the feed's manifest, decides whether it offers a newer version than this build, and
// on request downloads the installer to the temp folder, checks its size and SHA-256 against the manifest
// and starts it detached. The update prompt makes one per check. Its HTTP client is its own: it never
// carries the back-office token.
#include "services/update_info.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace tamrik {

// A refused or failed update; toString() is "Exception: " + message, what the prompt shows.
class UpdateError : public std::runtime_error
{
public:
    explicit UpdateError(const QString &message);
    QString message() const { return _message; }
    QString toString() const { return QStringLiteral("Exception: ") + _message; }

private:
    QString _message;
};

struct UpdateTimeouts {
    std::chrono::milliseconds connect{15000};
    std::chrono::milliseconds receive{300000}; // longest silence while downloading
    std::chrono::milliseconds check{8000};     // send and receive of the manifest
};

class UpdateService : public QObject
{
    Q_OBJECT
public:
    // Starts the verified installer; false when it could not be started.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;
    using Progress = std::function<void(double fraction)>;

    using Timeouts = UpdateTimeouts;

    static constexpr QLatin1StringView kRunningVersion{"1.0.9"};
    static constexpr qint64 kMinInstallerBytes = 1024;
    static constexpr qint64 kMaxInstallerBytes = 300LL * 1024 * 1024;

    explicit UpdateService(QObject *parent = nullptr);
    explicit UpdateService(Launcher launcher, Timeouts timeouts = {}, QObject *parent = nullptr);

    // TAMRIK_UPDATE_FEED_URL when set, else the built-in feed.
    static QString feedUrl();

    // The manifest's entry when it offers a valid newer version; none on anything else. Never fails.
    // Virtual so that the prompt can be driven by a scripted service in tests.
    virtual QCoro::Task<std::optional<UpdateInfo>> checkForUpdate();

    // Downloads, verifies and starts the installer; true once started. Every refusal throws UpdateError and
    // leaves no file behind. onProgress gets received/total while the total is known.
    virtual QCoro::Task<bool> downloadAndInstall(UpdateInfo info, Progress onProgress = {});

    // Two to four dot-separated groups of digits.
    static bool isValidVersion(const QString &version);
    static bool isAcceptableSize(qint64 bytes);
    // Newer than kRunningVersion, part by part as numbers.
    static bool _isNewer(const QString &version);
    static QList<qint64> _parts(const QString &version);
    // Lower-case hex SHA-256 of the file, read in chunks; empty when it cannot be read.
    static QCoro::Task<QString> _fileSha256(QString path);
    // Where the installer of that version is written.
    static QString installerPath(const QString &version);

private:
    QNetworkAccessManager _http;
    Launcher _launcher;
    Timeouts _timeouts;
};

} // namespace tamrik
