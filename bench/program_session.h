#pragma once
// What the benchmarks that run the real program in a process of its own share: the demo back office in
// another process, and the environment of one session of the program with a probe preloaded.
#include "backoffice/demo_cashier.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace tamrik::bench {

inline constexpr int kBackOfficeStartMs = 120000;

// TAMRIK_BENCH_BACK_OFFICE, when set, is the base URL of a tamrik_backoffice started apart by hand or by a
// script, so that each side can be profiled on its own, or a Windows build run under wine can reach the
// Linux program; the benchmarks that use it start none themselves then.
inline QString outsideBackOffice()
{
    return qEnvironmentVariable("TAMRIK_BENCH_BACK_OFFICE");
}

// The demo back office with a catalog of the given size, in its own process for the whole run; options go
// to tamrik_backoffice as they are. The one outside instead, when there is one (started with the same
// options by whoever set it).
class DemoBackOffice
{
public:
    explicit DemoBackOffice(int products, const QStringList &options = {}) : _url(outsideBackOffice())
    {
        if (!_url.isEmpty())
            return;
        _process.start(QStringLiteral(TAMRIK_BINARY_DIR "/tamrik_backoffice"),
                       QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--products"),
                                   QString::number(products)} +
                           options);
        if (_process.waitForReadyRead(kBackOfficeStartMs))
            _url = QString::fromUtf8(_process.readLine().trimmed());
    }
    ~DemoBackOffice()
    {
        if (_process.state() == QProcess::NotRunning)
            return;
        _process.kill();
        _process.waitForFinished();
    }
    const QString &url() const { return _url; }
    bool started() const { return _url.startsWith(QLatin1String("http://")); }

private:
    QProcess _process;
    QString _url;
};

// The program on the offscreen platform with probe preloaded, its user folders in home, its back office
// at baseUrl and no update feed within reach.
inline QProcessEnvironment probedEnvironment(const QString &probe, const QTemporaryDir &home, const QString &baseUrl)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), probe);
    // A sanitizer build's runtime would refuse to come after the preloaded probe.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("TAMRIK_API_BASE_URL"), baseUrl);
    env.insert(QStringLiteral("TAMRIK_UPDATE_FEED_URL"), QStringLiteral("http://127.0.0.1:9/latest.json"));
    return env;
}

struct ProbedSession {
    bool finished = false; // within its time; a session that was not is killed
    bool cleanExit = false;
    QByteArray output;
};

// Runs one session of the program in env, signed in as the demo back office's cashier.
inline ProbedSession runProbedSession(QProcessEnvironment env, int timeoutMs)
{
    env.insert(QStringLiteral("TAMRIK_PROBE_USER"), QString(kDemoCashierIdentifier));
    env.insert(QStringLiteral("TAMRIK_PROBE_PASSWORD"), QString(kDemoCashierPassword));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(TAMRIK_BINARY_DIR "/tamrik_pos"), {});
    ProbedSession session;
    session.finished = child.waitForFinished(timeoutMs);
    if (!session.finished) {
        child.kill();
        child.waitForFinished();
        return session;
    }
    session.cleanExit = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    session.output = child.readAllStandardOutput();
    return session;
}

} // namespace tamrik::bench
