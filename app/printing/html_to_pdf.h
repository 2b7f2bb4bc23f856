#pragma once
// Turns the HTML of one A4 invoice into PDF bytes by printing it with a headless Chromium-family browser
// (Edge or Chrome on Windows, Debian's chromium here), a fresh process with a throw-away profile each time.
// Called by the A4 printer; never throws. No instances: two process-wide counters are its only state.
#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace tamrik {

class HtmlToPdf
{
public:
    static constexpr std::chrono::milliseconds kAttemptTimeout{30'000};
    static constexpr int kAttempts = 2;
    static constexpr qint64 kMinPdfBytes = 512; // a PDF must be larger than this
    static constexpr std::chrono::seconds kStaleAfter{300};
    static constexpr int kSweepEvery = 20;

    // The PDF, or none when no browser is installed or both attempts failed. The page goes to the browser behind
    // the invoice content policy and without any meta refresh, so it prints itself and goes nowhere; the working
    // folder and every file in it are the user's alone.
    static QCoro::Task<std::optional<QByteArray>> convert(QString html);

    // What tests change: where the browser is looked for (none: the default places) and an attempt's limit.
    struct Tuning {
        std::optional<QStringList> browserPaths;
        std::chrono::milliseconds attemptTimeout = kAttemptTimeout;
    };
    static Tuning &tuning();

    // On Linux /usr/bin/chromium, then the Edge and Chrome places of Windows.
    static QStringList defaultBrowserPaths();
    // The working folder "print" in the app-data directory.
    static QString workingFolder();
    // The twelve arguments of the browser, and "--no-sandbox" when running as root on Linux.
    static QStringList browserArguments(const QString &pdf, const QString &profile, const QString &html);
    // Conversions that found a browser so far; every twentieth of them, counting from the first, sweeps.
    static int sweepCount();

    static std::optional<QString> _findChromium();
    // One attempt with html as it stands.
    static QCoro::Task<std::optional<QByteArray>> _renderOnce(QString browser, QString folder, QString html);
    static QString _fileUri(const QString &path);
    static void _sweepStale(const QString &folder);
    // The sweep itself: deletes the folder's "inv_" and "profile_" entries modified more than 300 s before now.
    static void removeStaleEntries(const QString &folder, const QDateTime &now);
};

} // namespace tamrik
