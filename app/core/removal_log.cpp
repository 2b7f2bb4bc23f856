/*
 * Keeps the log file and its picture in memory in step. read() collects the ids and notes whether
 * each line was complete, append() adds one line, and clear() empties the file. Both writers first
 * ask a FileWrite for leave, and change the object only after the disk work has succeeded, so a
 * failure leaves it describing the log as it was before.
 */
#include "core/removal_log.h"

#include "core/local_store_error.h"
#include "engine/durable_files.h"
#include "engine/file_system_calls.h"
#include "engine/file_writes.h"
#include "engine/private_files.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace tamrik {

namespace {

// Takes the reason from the file object, so it has to be called before another operation on that
// file replaces the error.
[[noreturn]] void fail(const QString &path, const QString &what, const QFile &file)
{
    throw LocalStoreError(QStringLiteral("cannot %1 %2: %3").arg(what, QFileInfo(path).fileName(), file.errorString()));
}

} // namespace

RemovalLog RemovalLog::read(const QString &path)
{
    RemovalLog log;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return log;
    const QByteArray bytes = file.readAll();
    log.size = bytes.size();
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        // No newline means the last line was cut short, so its ids are left out. With ["a"], a
        // newline and then ["b the result is the id a, size 9 and whole false.
        if (end < 0) {
            log.whole = false;
            break;
        }
        QJsonParseError error;
        const QJsonDocument line = QJsonDocument::fromJson(bytes.sliced(start, end - start), &error);
        if (line.isArray()) {
            for (const QJsonValue &id : line.array())
                log.ids.insert(id.toString());
        } else {
            // A complete but unreadable line is passed over and the lines after it still count.
            log.whole = false;
        }
        start = end + 1;
    }
    return log;
}

void RemovalLog::append(const QString &path, const QSet<QString> &removed)
{
    QJsonArray array;
    for (const QString &id : removed)
        array.append(id);
    const QByteArray line = QJsonDocument(array).toJson(QJsonDocument::Compact) + '\n';
    // Declared before the file, so it is held until the file has been closed.
    const FileWrite write;
    if (!write.allowed())
        throw LocalStoreError(
            QStringLiteral("cannot append to %1: the program is ending").arg(QFileInfo(path).fileName()));
    QFile file(path);
    // Asked before opening, because opening creates the file and the answer would then be lost.
    const bool created = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        fail(path, QStringLiteral("open"), file);
    if (created)
        file.setPermissions(kPrivateFilePermissions);
    // A short write counts as a failure. The flush hands Qt's buffer to the system first,
    // otherwise the sync could miss bytes still held in the program.
    if (file.write(line) != line.size() || !file.flush() || !syncFile(file))
        fail(path, QStringLiteral("append to"), file);
    // A new log whose name a power cut can lose would bring the removed sales back.
    if (created && !FileSystemCalls::current().syncFolder(QFileInfo(path).absolutePath()))
        throw LocalStoreError(QStringLiteral("cannot sync the folder of %1").arg(QFileInfo(path).fileName()));
    // An id already known is kept once in the set, while size grows by the whole line, as the file
    // did.
    size += line.size();
    ids.unite(removed);
}

bool RemovalLog::clear(const QString &path)
{
    if (empty())
        return true;
    const FileWrite write;
    if (!write.allowed())
        return false;
    QFile file(path);
    // The steps run in this order and stop at the first failure; the object is reset only once the
    // empty file is synced.
    if (!file.open(QIODevice::ReadWrite) || !file.resize(0) || !syncFile(file))
        return false;
    *this = {};
    return true;
}

} // namespace tamrik
