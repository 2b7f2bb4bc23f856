#include "engine/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tamrik {

// The folders and files are made under the user's own profile, whose rights keep other users out; POSIX
// modes mean nothing here.
bool makePrivateDir(const QString &path)
{
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

bool openPrivateForWrite(QFile &file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace tamrik
