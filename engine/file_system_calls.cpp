/*
 * Forwards each folder change to the real file system through one replaceable object. current()
 * reads an atomic pointer at every call: null means the real calls, anything else the object a
 * ScopedFileSystemCalls put there.
 */
#include "engine/file_system_calls.h"

#include "engine/durable_files.h"

#include <QDir>
#include <QFile>

#include <atomic>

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
    return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool FileSystemCalls::rename(const QString &from, const QString &to)
{
    return replaceFile(from, to, nullptr);
}

bool FileSystemCalls::remove(const QString &path)
{
    return QFile::remove(path);
}

bool FileSystemCalls::syncFolder(const QString &folder)
{
    // Qualified, because the plain name would find this member again and recurse without end.
    return tamrik::syncFolder(folder);
}

FileSystemCalls &FileSystemCalls::current()
{
    FileSystemCalls *calls = installed.load();
    return calls ? *calls : realCalls();
}

// Only the address is kept, so calls must outlive this scope. Nested scopes must end in reverse
// order, each putting back what it found.
ScopedFileSystemCalls::ScopedFileSystemCalls(FileSystemCalls &calls) : _previous(installed.exchange(&calls)) {}

ScopedFileSystemCalls::~ScopedFileSystemCalls()
{
    installed.store(_previous);
}

} // namespace tamrik
