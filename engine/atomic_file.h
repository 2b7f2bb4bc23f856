#pragma once
// Writes files that must survive a crash or a power cut mid-write: a private ".tmp" sibling, flushed and
// fsynced, renamed over the target, the folder synced. Used by the local store, the preferences, the
// secure store and the template cache.
#include <QByteArray>
#include <QString>

namespace tamrik {

struct AtomicWriteOptions {
    // The old file becomes "<path>.bak" (itself replaced by a rename) before the new one takes its place;
    // a failure there is ignored.
    bool keepBackup = false;
};

// Returns false when the .tmp write or the rename fails, the target then untouched (and its .bak too when
// the .tmp write failed), and when the folder cannot be synced after the rename, the target then holding
// the new bytes or, after a power cut, the old; errorText, when given, receives the reason. The written
// file is 0600.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, AtomicWriteOptions options = {},
                         QString *errorText = nullptr);

} // namespace tamrik
