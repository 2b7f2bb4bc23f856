#pragma once
// The real file-system calls with a trace of each one in order ("mkdir a/b", "sync a", "rename x.tmp x",
// "remove x.bak"; paths below the given root), and a way to make chosen calls fail.
#include "engine/file_system_calls.h"

#include <QDir>
#include <QStringList>

#include <cerrno>
#include <functional>

namespace tamrik::test {

class RecordedFileSystemCalls : public FileSystemCalls
{
public:
    explicit RecordedFileSystemCalls(const QString &root) : _root(root), _installed(*this) {}

    QStringList trace;
    // A traced call for which this is true fails (with EIO) instead of being made.
    std::function<bool(const QString &call)> failing = [](const QString &) { return false; };

    bool makeFolder(const QString &path) override
    {
        return note(QStringLiteral("mkdir ") + below(path)) && FileSystemCalls::makeFolder(path);
    }
    bool rename(const QString &from, const QString &to) override
    {
        return note(QStringLiteral("rename ") + below(from) + QLatin1Char(' ') + below(to)) &&
               FileSystemCalls::rename(from, to);
    }
    bool remove(const QString &path) override
    {
        return note(QStringLiteral("remove ") + below(path)) && FileSystemCalls::remove(path);
    }
    bool syncFolder(const QString &folder) override
    {
        return note(QStringLiteral("sync ") + below(folder)) && FileSystemCalls::syncFolder(folder);
    }

private:
    QString below(const QString &path) const
    {
        const QString relative = _root.relativeFilePath(path);
        return relative.isEmpty() ? QStringLiteral(".") : relative;
    }
    bool note(const QString &call)
    {
        trace.append(call);
        if (!failing(call))
            return true;
        errno = EIO;
        return false;
    }

    QDir _root;
    ScopedFileSystemCalls _installed;
};

} // namespace tamrik::test
