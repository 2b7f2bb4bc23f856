#pragma once
// What the program writes under its data and config folders holds customer phones, the catalog and the
// sign-in, so only the user may read it: files 0600, folders 0700. Used by the atomic writer, the local
// store, the preferences, the secure store and the caches. On Windows the per-user folders the program
// writes in are the user's alone already.
#include <QFileDevice>
#include <QString>

class QFile;

namespace tamrik {

inline constexpr QFileDevice::Permissions kPrivateFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates path with its missing parents, each new folder 0700 and synced into its parent (a power cut
// cannot take it back), and makes path itself 0700. A folder whose parent cannot be synced is removed
// again and the call fails, so that the next call makes it anew.
bool makePrivateDir(const QString &path);

// Opens file to be written from scratch, private also when an earlier run left it with wider rights.
bool openPrivateForWrite(QFile &file);

} // namespace tamrik
