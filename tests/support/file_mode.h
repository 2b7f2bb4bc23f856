#pragma once
// The permission bits of a file or folder (0600, 0755, ...), 0 when it does not exist.
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace tamrik::test {

inline unsigned fileMode(const QString &path)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 0777) : 0u;
}

} // namespace tamrik::test
