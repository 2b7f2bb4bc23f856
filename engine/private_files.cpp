/*
 * Makes owner-only folders and files through plain POSIX calls, and flushes a folder's entries to
 * disk on request.
 */
#include "engine/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamrik {

bool makePrivateDir(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    for (QString p = absolute; !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        // The root is its own parent; without this the walk would not end.
        if (p == QFileInfo(p).path())
            break;
    }
    // EEXIST passes because another process may have made the folder since the walk; a non-folder
    // of that name still fails, at the next mkdir or at isDir below.
    for (const QString &p : std::as_const(missing))
        if (::mkdir(QFile::encodeName(p).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    // mkdir's mode does not touch a folder that already existed, so chmod tightens it.
    return QFileInfo(absolute).isDir() && ::chmod(QFile::encodeName(absolute).constData(), 0700) == 0;
}

bool openPrivateForWrite(QFile &file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate, kPrivateFilePermissions) &&
           file.setPermissions(kPrivateFilePermissions);
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace tamrik
