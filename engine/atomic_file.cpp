#include "engine/atomic_file.h"

#include "engine/durable_files.h"
#include "engine/file_system_calls.h"
#include "engine/file_writes.h"
#include "engine/private_files.h"

#include <QFile>
#include <QFileInfo>

namespace tamrik {

namespace {

// The whole of bytes at path, on the disk before this returns; a failed write leaves nothing behind.
bool writeSynced(const QString &path, const QByteArray &bytes, QString *errorText)
{
    QFile file(path);
    if (!openPrivateForWrite(file)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush() || !syncFile(file)) {
        if (errorText)
            *errorText = file.errorString();
        file.close();
        QFile::remove(path);
        return false;
    }
    file.close();
    return true;
}

// The file as it is now becomes "<path>.bak", by a rename too, so a kill or a power cut leaves either the
// old .bak or the new one, whole. The file is about to be replaced, never written in place, so a second
// name for it holds its content; a copy serves file systems without hard links. The folder is synced once,
// after the file's own rename: whichever of the two renames a power cut loses, the file and the .bak are
// each a whole version already on the disk, the file the old one or the new.
void keepBackupOf(const QString &path)
{
    const QString backup = path + QStringLiteral(".bak");
    const QString staged = backup + QStringLiteral(".tmp");
    QFile::remove(staged);
    QFile::setPermissions(path, kPrivateFilePermissions);
    if (!linkFile(path, staged)) {
        QFile current(path);
        if (!current.open(QIODevice::ReadOnly) || !writeSynced(staged, current.readAll(), nullptr))
            return;
    }
    if (!FileSystemCalls::current().rename(staged, backup))
        QFile::remove(staged);
}

} // namespace

bool writeFileAtomically(const QString &path, const QByteArray &bytes, AtomicWriteOptions options, QString *errorText)
{
    // Whole or not begun: the program's hard end waits for a write in progress.
    const FileWrite write;
    if (!write.allowed()) {
        if (errorText)
            *errorText = QStringLiteral("the program is ending");
        return false;
    }
    const QString tmpPath = path + QStringLiteral(".tmp");
    if (!writeSynced(tmpPath, bytes, errorText))
        return false;
    if (options.keepBackup && QFileInfo::exists(path))
        keepBackupOf(path);
    if (!FileSystemCalls::current().rename(tmpPath, path)) {
        if (errorText)
            *errorText = QStringLiteral("cannot replace the file");
        return false;
    }
    // Until the folder is synced a power cut can undo the rename: not saved yet.
    if (!FileSystemCalls::current().syncFolder(QFileInfo(path).absolutePath())) {
        if (errorText)
            *errorText = QStringLiteral("cannot sync the folder");
        return false;
    }
    return true;
}

} // namespace tamrik
