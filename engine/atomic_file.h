#pragma once
// Writes files that must survive a crash mid-write: a ".tmp" sibling, flushed and fsynced, then renamed
// over the target. Used by the local store, the preferences and the secure store.
#include <QByteArray>
#include <QString>

namespace tamrik {

struct AtomicWriteOptions {
    bool keepBackup = false; // copy the old file to "<path>.bak" before the rename; a failed copy is ignored
};

// Returns false (and leaves the target and its .bak untouched) when the .tmp write fails;
// errorText, when given, receives the reason.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, AtomicWriteOptions options = {},
                         QString *errorText = nullptr);

} // namespace tamrik
