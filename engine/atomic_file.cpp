#include "engine/atomic_file.h"

#include <QFile>

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace tamrik {

bool writeFileAtomically(const QString &path, const QByteArray &bytes, AtomicWriteOptions options, QString *errorText)
{
    const QString tmpPath = path + QStringLiteral(".tmp");
    {
        QFile tmp(tmpPath);
        if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (errorText)
                *errorText = tmp.errorString();
            return false;
        }
        if (tmp.write(bytes) != bytes.size() || !tmp.flush() || ::fsync(tmp.handle()) != 0) {
            if (errorText)
                *errorText = tmp.errorString();
            tmp.close();
            QFile::remove(tmpPath);
            return false;
        }
        tmp.close();
    }

    // QFile::copy/rename refuse to replace an existing file; std::filesystem replaces.
    const std::filesystem::path target = QFile::encodeName(path).toStdString();
    const std::filesystem::path tmpFs = QFile::encodeName(tmpPath).toStdString();
    std::error_code ec;
    if (options.keepBackup && std::filesystem::exists(target, ec)) {
        const std::filesystem::path bak = QFile::encodeName(path + QStringLiteral(".bak")).toStdString();
        std::filesystem::remove(bak, ec);
        std::filesystem::copy_file(target, bak, std::filesystem::copy_options::overwrite_existing, ec);
    }
    std::filesystem::rename(tmpFs, target, ec);
    if (ec) {
        if (errorText)
            *errorText = QString::fromStdString(ec.message());
        return false;
    }
    return true;
}

} // namespace tamrik
