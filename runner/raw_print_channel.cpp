/*
 * Checks the arguments of a printRaw call and passes its bytes to a spool folder or to lp. The
 * environment variable is read on each call, and when it is set the printer name is ignored. The
 * result object travels with the job: the folder path answers before it returns, while the lp path
 * answers from the process's signals.
 */
#include "raw_print_channel.h"

#include "engine/log.h"
#include "engine/method_channel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QVariantMap>

namespace tamrik {
namespace {

void replyFailed(MethodResult &result)
{
    result.error(QStringLiteral("print_failed"), QStringLiteral("spooler write failed"));
}

} // namespace

RawPrintChannel::RawPrintChannel(Messenger &messenger, QObject *parent) : QObject(parent), _messenger(messenger)
{
    MethodChannel(messenger, channelName).setMethodCallHandler([this](const MethodCall &call, MethodResult result) {
        if (call.method != QLatin1String("printRaw")) {
            result.notImplemented();
            return;
        }
        if (call.arguments.typeId() != QMetaType::QVariantMap) {
            result.error(QStringLiteral("bad_args"), QStringLiteral("expected a map"));
            return;
        }
        const QVariantMap args = call.arguments.toMap();
        const QVariant bytesValue = args.value(QStringLiteral("bytes"));
        // A missing value or one of another type becomes an empty array and ends as "no_data"
        // below; "bad_args" is only for arguments that are not a map.
        const QByteArray bytes = bytesValue.typeId() == QMetaType::QByteArray ? bytesValue.toByteArray() : QByteArray();
        const QVariant printerValue = args.value(QStringLiteral("printer"));
        // Null or any other non-text value becomes empty, which later leaves out -d, so lp picks
        // its default destination.
        const QString printer = printerValue.typeId() == QMetaType::QString ? printerValue.toString() : QString();
        if (bytes.isEmpty()) {
            result.error(QStringLiteral("no_data"), QStringLiteral("no bytes to print"));
            return;
        }
        const QString spoolDir = qEnvironmentVariable("TAMRIK_RAW_SPOOL_DIR");
        if (!spoolDir.isEmpty())
            spoolToDirectory(spoolDir, bytes, std::move(result));
        else
            spoolToCups(printer, bytes, std::move(result));
    });
}

RawPrintChannel::~RawPrintChannel()
{
    // The handler captures this, so it must be taken off before the object goes. The messenger
    // must therefore outlive the channel, which is why main() resets the channel before the
    // engine.
    MethodChannel(_messenger, channelName).setMethodCallHandler({});
}

void RawPrintChannel::spoolToDirectory(const QString &dir, const QByteArray &bytes, MethodResult result)
{
    // One new file per job; NewOnly never overwrites an earlier job, even one from another run.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // Only a name already taken leads to another try; other failures end the loop. As ++_jobs runs
    // on each try, process 4321 starting from 0 tries a name ending in -4321-1.prn, then one
    // ending in -4321-2.prn, with the same stamp.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = QDir(dir).filePath(
            QStringLiteral("job-%1-%2-%3.prn").arg(stamp).arg(QCoreApplication::applicationPid()).arg(++_jobs));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            break;
        }
        // QFile buffers its writes, so a full disk may show only at flush(); the length returned
        // by write() is not enough to report success.
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (written) {
            result.success(true);
            return;
        }
        // Removes the incomplete file, so that no cut-off job stays in the folder.
        QFile::remove(path);
        break;
    }
    logLine(QStringLiteral("[printer] cannot write a raw job into %1").arg(dir));
    replyFailed(result);
}

void RawPrintChannel::spoolToCups(const QString &printer, const QByteArray &bytes, MethodResult result)
{
    // lp reads the job from its standard input; no shell, the printer name is one argument.
    QStringList args{QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"),
                     QStringLiteral("Tamrik Receipt")};
    if (!printer.isEmpty())
        args << QStringLiteral("-d") << printer;
    // The channel is the parent, so a process still running when the channel is destroyed is
    // killed with it. Otherwise the handlers below free it, with deleteLater() because they run
    // inside its own signals.
    auto *process = new QProcess(this);
    connect(process, &QProcess::finished, this, [process, result](int code, QProcess::ExitStatus status) mutable {
        if (status == QProcess::NormalExit && code == 0)
            result.success(true);
        else {
            logLine(QStringLiteral("[printer] lp failed: %1")
                        .arg(QString::fromLocal8Bit(process->readAllStandardError()).trimmed()));
            replyFailed(result);
        }
        process->deleteLater();
    });
    connect(process, &QProcess::errorOccurred, this, [process, result](QProcess::ProcessError error) mutable {
        // After a crash finished still comes and gives the answer, so answering here too would
        // answer twice. After FailedToStart it does not come, so this handler must answer and free
        // the process.
        if (error != QProcess::FailedToStart)
            return;
        logLine(QStringLiteral("[printer] cannot start lp: %1").arg(process->errorString()));
        replyFailed(result);
        process->deleteLater();
    });
    process->start(QStringLiteral("lp"), args);
    if (process->state() == QProcess::NotRunning)
        return; // errorOccurred has answered
    process->write(bytes);
    // Gives lp its end of input once the queued bytes are written; without it lp would go on
    // waiting for more of the job.
    process->closeWriteChannel();
}

} // namespace tamrik
