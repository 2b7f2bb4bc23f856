#include "engine/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>

namespace tamrik {

bool makePrivateDir(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    for (QString p = absolute; !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (p == QFileInfo(p).path())
            break;
    }
    for (const QString &p : std::as_const(missing))
        if (::mkdir(QFile::encodeName(p).constData(), 0700) != 0 && errno != EEXIST)
            return false;
    return QFileInfo(absolute).isDir() && ::chmod(QFile::encodeName(absolute).constData(), 0700) == 0;
}

bool openPrivateForWrite(QFile &file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate, kPrivateFilePermissions) &&
           file.setPermissions(kPrivateFilePermissions);
}

} // namespace tamrik
