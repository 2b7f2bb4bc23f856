#include "engine/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

TEST(AtomicFile, ReplacesExistingFileAndKeepsBackupWhenAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.json"));
    ASSERT_TRUE(writeFileAtomically(path, "one", {.keepBackup = true}));
    EXPECT_FALSE(QFile::exists(path + ".bak")); // nothing to back up the first time
    ASSERT_TRUE(writeFileAtomically(path, "two", {.keepBackup = true}));
    ASSERT_TRUE(writeFileAtomically(path, "three", {.keepBackup = true}));
    EXPECT_EQ(readAll(path), "three");
    EXPECT_EQ(readAll(path + ".bak"), "two");
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
}

TEST(AtomicFile, FailedTmpWriteLeavesFileAndBackupUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.json"));
    ASSERT_TRUE(writeFileAtomically(path, "one", {.keepBackup = true}));
    ASSERT_TRUE(writeFileAtomically(path, "two", {.keepBackup = true}));
    // A directory where the .tmp file should go makes the write fail.
    ASSERT_TRUE(QDir().mkpath(path + ".tmp"));
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, "three", {.keepBackup = true}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "two");
    EXPECT_EQ(readAll(path + ".bak"), "one");
}
