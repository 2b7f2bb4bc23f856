#pragma once
// The file-system steps of a write that survives a kill or a power cut: the platform's own calls behind
// one interface, used by the atomic writer.
#include <QString>

class QFile;

namespace tamrik {

// Puts the open file's bytes on the disk.
bool syncFile(QFile &file);

// Flushes the folder's entries, so a rename or a new name in it survives a power cut.
bool syncFolder(const QString &folder);

// Renames from to to in one step, replacing an existing to.
bool replaceFile(const QString &from, const QString &to, QString *errorText);

// Gives the existing file a second name; false where the file system has no such links.
bool linkFile(const QString &existing, const QString &newName);

} // namespace tamrik
