#pragma once
// The calls that change a folder's entries or make them durable: making a folder, renaming, removing a
// file and syncing a folder. The private-files helpers, the atomic writer and the local store make them
// through here, so that a test can record their order and make one of them fail.
#include <QString>

namespace tamrik {

class FileSystemCalls
{
public:
    virtual ~FileSystemCalls() = default;

    // One folder, 0700; false when it was not made (also when it is there already).
    virtual bool makeFolder(const QString &path);
    // Replaces an existing target in one step; false on failure.
    virtual bool rename(const QString &from, const QString &to);
    // True when the file was there and is gone now.
    virtual bool remove(const QString &path);
    // Flushes the folder's entries, so that a new, renamed or removed name in it survives a power cut.
    virtual bool syncFolder(const QString &folder);

    // The calls in use: the real ones unless a test has put others in their place.
    static FileSystemCalls &current();
};

// Puts calls in place of the current ones while it lives (tests); one thread at a time.
class ScopedFileSystemCalls
{
public:
    explicit ScopedFileSystemCalls(FileSystemCalls &calls);
    ~ScopedFileSystemCalls();
    ScopedFileSystemCalls(const ScopedFileSystemCalls &) = delete;
    ScopedFileSystemCalls &operator=(const ScopedFileSystemCalls &) = delete;

private:
    FileSystemCalls *_previous;
};

} // namespace tamrik
