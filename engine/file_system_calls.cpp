#include "engine/file_system_calls.h"

#include <QFile>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamrik {

namespace {

FileSystemCalls &realCalls()
{
    static FileSystemCalls calls;
    return calls;
}

std::atomic<FileSystemCalls *> installed{nullptr};

} // namespace

bool FileSystemCalls::makeFolder(const QString &path)
{
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
}

bool FileSystemCalls::rename(const QString &from, const QString &to)
{
    // rename(2) replaces an existing target in one step; QFile::rename refuses to.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool FileSystemCalls::remove(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

bool FileSystemCalls::syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

FileSystemCalls &FileSystemCalls::current()
{
    FileSystemCalls *calls = installed.load();
    return calls ? *calls : realCalls();
}

ScopedFileSystemCalls::ScopedFileSystemCalls(FileSystemCalls &calls) : _previous(installed.exchange(&calls)) {}

ScopedFileSystemCalls::~ScopedFileSystemCalls()
{
    installed.store(_previous);
}

} // namespace tamrik
