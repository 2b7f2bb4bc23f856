#pragma once
// The ids of sales taken off the queue since the queue file was last written, one synced line per change.
// LocalStore appends to it for each accepted sync batch instead of rewriting the whole queue, and folds it
// into the queue file once per sync pass, so a sync stays linear in the queue's length. Each line is a
// compact JSON array of ids ended by a newline; a line that a kill cut short is not read.
#include <QSet>
#include <QString>

namespace tamrik {

struct RemovalLog {
    QSet<QString> ids;
    // The file's size when read: a change of it tells that someone else wrote the file.
    qint64 size = 0;
    // False when a line is cut short or unreadable: appending then would join the next line to it.
    bool whole = true;

    bool empty() const { return size == 0; }

    // A missing file reads as an empty log.
    static RemovalLog read(const QString &path);
    // Appends one line and syncs it to disk before returning. A failure throws LocalStoreError and may leave
    // part of the line behind, which the file's size then tells.
    void append(const QString &path, const QSet<QString> &ids);
    // Empties the file on disk (it stays, so that the next append need not sync the folder again). False
    // when it could not: the log then stays as it was, which readers still read correctly.
    bool clear(const QString &path);
};

} // namespace tamrik
