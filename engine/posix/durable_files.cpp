/*
 * Wraps the POSIX calls behind a durable file replacement: for it to survive a power cut, the new
 * file is synced before the rename and the folder after it, since syncing a file does not cover
 * its name.
 */
#include "engine/durable_files.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tamrik {

bool syncFile(QFile &file)
{
    // Reaches what the kernel holds; bytes still in QFile's buffer need a flush() first.
    return ::fsync(file.handle()) == 0;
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

bool replaceFile(const QString &from, const QString &to, QString *errorText)
{
    // rename(2) replaces an existing target in one step; QFile::rename refuses to.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (errorText)
        *errorText = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool linkFile(const QString &existing, const QString &newName)
{
    // link(2) fails when newName exists, so nothing is overwritten.
    return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(newName).constData()) == 0;
}

} // namespace tamrik
