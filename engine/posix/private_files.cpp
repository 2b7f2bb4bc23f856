/*
 * Makes folders and files that only their owner may use, creating missing parents from the top
 * down and syncing each into its parent before the next is made.
 */
#include "engine/private_files.h"

#include "engine/file_system_calls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace tamrik {

bool makePrivateDir(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    // With only /a present, /a/b/c gives the list /a/b, /a/b/c, so parents come first.
    for (QString p = absolute; !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (p == QFileInfo(p).path())
            break;
    }
    FileSystemCalls &calls = FileSystemCalls::current();
    for (const QString &p : std::as_const(missing)) {
        if (!calls.makeFolder(p)) {
            if (!QFileInfo(p).isDir())
                return false;
            continue; // made meanwhile by another, who syncs it
        }
        if (!calls.syncFolder(QFileInfo(p).path())) {
            QDir().rmdir(p);
            return false;
        }
    }
    return QFileInfo(absolute).isDir() && ::chmod(QFile::encodeName(absolute).constData(), 0700) == 0;
}

bool openPrivateForWrite(QFile &file)
{
    // Permissions passed to open apply to a newly created file; setPermissions narrows one that
    // already existed.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate, kPrivateFilePermissions) &&
           file.setPermissions(kPrivateFilePermissions);
}

} // namespace tamrik
