#pragma once
// An in-memory secure store for tests, with switches for failing reads, writes and deletions, and a
// log of the operations in the order they ran.
#include "engine/secure_storage.h"

#include <QMap>
#include <QSet>
#include <QStringList>

namespace tamrik::test {

class FakeSecureStorage : public SecureStorage
{
public:
    QMap<QString, QString> entries;
    QSet<QString> failingReads;   // keys whose read throws
    QSet<QString> failingWrites;  // keys whose write gives false
    QSet<QString> failingRemoves; // keys whose deletion gives false
    QStringList operations;       // "read tamrik_access", "write ...", "remove ..."

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        operations << QStringLiteral("read ") + key;
        if (failingReads.contains(key))
            throw SecureStorageError("unreadable");
        if (!entries.contains(key))
            co_return std::nullopt;
        co_return entries.value(key);
    }
    QCoro::Task<bool> write(QString key, QString value) override
    {
        operations << QStringLiteral("write ") + key;
        if (failingWrites.contains(key))
            co_return false;
        entries.insert(key, value);
        co_return true;
    }
    QCoro::Task<bool> remove(QString key) override
    {
        operations << QStringLiteral("remove ") + key;
        if (failingRemoves.contains(key))
            co_return false;
        entries.remove(key);
        co_return true;
    }
};

} // namespace tamrik::test
