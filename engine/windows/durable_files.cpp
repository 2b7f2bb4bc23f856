/*
 * Implements file syncing, replacing and hard linking with Win32 and CRT calls, passing paths as
 * wide strings with backslashes.
 */
#include "engine/durable_files.h"

#include <QDir>
#include <QFile>

#include <windows.h>

#include <io.h>

namespace tamrik {
namespace {

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

bool syncFile(QFile &file)
{
    // _commit flushes what the descriptor was given; data still in QFile's buffer needs a flush()
    // first.
    return _commit(file.handle()) == 0;
}

bool syncFolder(const QString &)
{
    // Windows cannot flush a folder; replaceFile writes the rename through instead.
    return true;
}

bool replaceFile(const QString &from, const QString &to, QString *errorText)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
    if (MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (errorText)
        *errorText = QStringLiteral("cannot replace %1 (error %2)").arg(to).arg(GetLastError());
    return false;
}

bool linkFile(const QString &existing, const QString &newName)
{
    // The new name comes first here, the reverse of this function's order; an existing newName
    // makes the call fail.
    return CreateHardLinkW(nativePath(newName).c_str(), nativePath(existing).c_str(), nullptr) != 0;
}

} // namespace tamrik
