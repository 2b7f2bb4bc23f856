/*
 * Checks that saved data survives failures, kills and a forced program end. The tests write real
 * files in a temporary folder through writeFileAtomically and makePrivateDir, then look at the
 * contents, the permission modes and, through RecordedFileSystemCalls, the order of renames and
 * syncs. That recorder can also make a chosen call fail or block. The last two tests use processes
 * of their own, one killed at random moments and one in which stopFileWrites refuses further
 * writes.
 */
#include "engine/atomic_file.h"
#include "engine/file_writes.h"
#include "engine/private_files.h"
#include "support/file_mode.h"
#include "support/recorded_file_system_calls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <future>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tamrik;

namespace {
// Gives "<missing>" when the file can't be opened, so a comparison tells an absent file from an
// empty one.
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
    // The backup holds only the version just replaced: after "one", "two" and "three" it is "two",
    // and "one" is gone.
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
    // The new version is staged before the backup is renewed. In the other order a failed write
    // would already have replaced "one" in the backup with "two".
    EXPECT_EQ(readAll(path), "two");
    EXPECT_EQ(readAll(path + ".bak"), "one");
}

TEST(AtomicFile, WrittenFilesAndCreatedFoldersArePrivate)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b"));
    ASSERT_TRUE(makePrivateDir(folder));
    // The missing parent must be private too, not only the folder that was asked for.
    EXPECT_EQ(test::fileMode(dir.filePath(QStringLiteral("a"))), 0700u);
    EXPECT_EQ(test::fileMode(folder), 0700u);

    // A file an earlier version left readable by everyone turns private with its next write.
    const QString path = folder + QStringLiteral("/queue.json");
    {
        // The inner scope closes the file, so "old" is on the file system before the next write
        // backs it up.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        ASSERT_TRUE(old.setPermissions(old.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    }
    ASSERT_TRUE(writeFileAtomically(path, "new", {.keepBackup = true}));
    EXPECT_EQ(readAll(path + ".bak"), "old");
    EXPECT_EQ(test::fileMode(path), 0600u);
    // The backup is made from a file others could read, and must not take over its mode.
    EXPECT_EQ(test::fileMode(path + ".bak"), 0600u);
}

TEST(AtomicFile, EachFolderMadeIsSyncedIntoItsParent)
{
    QTemporaryDir dir;
    test::RecordedFileSystemCalls calls(dir.path());
    ASSERT_TRUE(makePrivateDir(dir.filePath(QStringLiteral("a/b"))));
    // Paths in the trace are relative to the temporary folder, which is "." itself. Each new
    // folder is synced into its parent before the next level is made: "a" into ".", then "a/b"
    // into "a".
    EXPECT_EQ(calls.trace, QStringList({"mkdir a", "sync .", "mkdir a/b", "sync a"}));
    calls.trace.clear();
    ASSERT_TRUE(makePrivateDir(dir.filePath(QStringLiteral("a/b"))));
    EXPECT_EQ(calls.trace, QStringList()) << "nothing made, nothing to sync";
}

TEST(AtomicFile, AFolderThatCannotBeSyncedIntoItsParentIsNotMade)
{
    QTemporaryDir dir;
    test::RecordedFileSystemCalls calls(dir.path());
    // A call for which this returns true fails. Here "a" is made and synced into ".", and only the
    // sync that should record "a/b" in "a" goes wrong.
    calls.failing = [](const QString &call) { return call == QLatin1String("sync a"); };
    EXPECT_FALSE(makePrivateDir(dir.filePath(QStringLiteral("a/b"))));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a"))).isDir());
    // The folder must be gone again after the failed sync. If it stayed, the next call would find
    // it there, make nothing, sync nothing and report success for a folder that might not outlast
    // a power cut.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("a/b"))));
    // So the next call makes it again, and this time it lasts.
    calls.failing = [](const QString &) { return false; };
    calls.trace.clear();
    ASSERT_TRUE(makePrivateDir(dir.filePath(QStringLiteral("a/b"))));
    EXPECT_EQ(calls.trace, QStringList({"mkdir a/b", "sync a"}));
}

TEST(AtomicFile, AWriteIsSavedOnlyOnceItsFolderIsSynced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.json"));
    test::RecordedFileSystemCalls calls(dir.path());
    ASSERT_TRUE(writeFileAtomically(path, "one", {.keepBackup = true}));
    ASSERT_TRUE(writeFileAtomically(path, "two", {.keepBackup = true}));
    // The first write has nothing to back up, so it is one rename and one sync. The second puts
    // the backup in place through its own .bak.tmp before the main rename, and a single folder
    // sync at the end covers both renames.
    EXPECT_EQ(calls.trace, QStringList({"rename a.json.tmp a.json", "sync .", "rename a.json.bak.tmp a.json.bak",
                                        "rename a.json.tmp a.json", "sync ."}));

    // The sync comes after the rename, so a false result here does not mean the old content is
    // still in place, only that the new one isn't known to last.
    calls.failing = [](const QString &call) { return call == QLatin1String("sync ."); };
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, "three", {.keepBackup = true}, &error));
    EXPECT_TRUE(error.contains(QLatin1String("sync"))) << error.toStdString();
}

TEST(AtomicFile, AKillDuringWritesLeavesTheFileAndItsBackupWhole)
{
    // In memory when the machine has it: without the disk's fsync wait, the kills spread over every step.
    QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/atomic-XXXXXX")
                                                                         : QString());
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("queue.json"));
    // Large enough that the backup step takes a while; each version is one repeated letter.
    constexpr qsizetype kSize = 4 * 1024 * 1024;
    const QByteArray versions[] = {QByteArray(kSize, 'a'), QByteArray(kSize, 'b')};
    ASSERT_TRUE(writeFileAtomically(path, versions[0], {.keepBackup = true}));
    ASSERT_TRUE(writeFileAtomically(path, versions[1], {.keepBackup = true}));
    // Missing, cut short or mixed content all fail this test. The size is compared first, which
    // also keeps front() from running on an empty array.
    const auto whole = [&](const QString &file) {
        const QByteArray bytes = readAll(file);
        return bytes.size() == kSize && (bytes.count(bytes.front()) == kSize);
    };
    // The fixed seed repeats the same delays in each run, though where a kill lands still depends
    // on how the two processes are scheduled.
    std::mt19937 random(20261216);
    for (int round = 0; round < 60; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child writes the two versions in turn without end, so only the SIGKILL stops it
            // and none of its cleanup code runs.
            for (int i = 0;; ++i)
                writeFileAtomically(path, versions[i % 2], {.keepBackup = true});
        }
        // Once the next version is staged, the kill lands anywhere in the backup and the rename.
        const QByteArray tmp = QFile::encodeName(path + ".tmp");
        struct stat st {
        };
        // The count bounds the wait, so a round goes on even if the parent never catches the
        // staged file at full size.
        for (int spins = 0; spins < 200000; ++spins)
            if (::stat(tmp.constData(), &st) == 0 && st.st_size == kSize)
                break;
        for (int spins = std::uniform_int_distribution<int>(0, 20000)(random); spins > 0; --spins)
            ::stat(tmp.constData(), &st);
        ::kill(child, SIGKILL);
        // SIGKILL is only sent at this point. Waiting for the child makes sure it has ended before
        // the files are read, since it could otherwise still rename one of them, and it leaves no
        // zombie behind.
        int status = 0;
        ::waitpid(child, &status, 0);
        // Either version is right, because the kill may come before or after the rename; what must
        // not appear is a mixture or a gap.
        ASSERT_TRUE(whole(path)) << "round " << round;
        ASSERT_TRUE(whole(path + ".bak")) << "round " << round;
    }
}

// In a child process: once stopped, the writes stay stopped for the rest of the process.
TEST(AtomicFile, AHardEndWaitsForTheWriteInProgressAndLetsNoOtherBegin)
{
    // In this style the child starts the test binary afresh instead of continuing from a fork,
    // which suits a body that starts threads of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("queue.json"));
        const QString other = dir.filePath(QStringLiteral("failed.json"));
        // atRename tells the main thread that the write has reached its rename, and release lets
        // that write go on. The waits on both are limited to ten seconds, so a broken handshake
        // ends as a failure and not as a hang.
        std::promise<void> atRename, release;
        std::shared_future<void> released = release.get_future().share();
        test::RecordedFileSystemCalls calls(dir.path());
        calls.failing = [&](const QString &call) {
            if (call == QLatin1String("rename queue.json.tmp queue.json")) {
                atRename.set_value();
                released.wait_for(std::chrono::seconds(10));
            }
            // The rename is only held up, not failed, so the write can still succeed once
            // released.
            return false;
        };
        auto written = std::async(std::launch::async, [&] { return writeFileAtomically(path, "sale"); });
        atRename.get_future().wait_for(std::chrono::seconds(10));
        // The write is parked at its rename, so 20 ms can't be enough and the result is false. The
        // call still closes the door, as the refused write to the other file shows.
        const bool stoppedMidWrite = stopFileWrites(std::chrono::milliseconds(20));
        QString error;
        const bool laterWritten = writeFileAtomically(other, "later", {}, &error);
        // This wait needs a thread of its own, because the current one still has to release the
        // write it waits for.
        auto stopped = std::async(std::launch::async, [] { return stopFileWrites(std::chrono::seconds(10)); });
        release.set_value();
        const bool stoppedAfterWrite = stopped.get();
        // get() joins the write first, so the file is read only after the write has returned.
        const bool saleWritten = written.get() && readAll(path) == "sale";
        std::fprintf(stderr, "stopped mid-write %d, later write %d (%s, file %d), stopped after %d, sale %d\n",
                     stoppedMidWrite, laterWritten, qPrintable(error), QFile::exists(other), stoppedAfterWrite,
                     saleWritten);
        std::fflush(stderr);
        const bool right = !stoppedMidWrite && !laterWritten && error == QLatin1String("the program is ending") &&
                           !QFile::exists(other) && stoppedAfterWrite && saleWritten;
        // _Exit runs no destructors, so the temporary folder has to be removed by hand; for the
        // same reason stderr is flushed above.
        dir.remove();
        // The exit code carries the verdict, since a failed expectation inside the child would not
        // reach the parent's results.
        std::_Exit(right ? 0 : 1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}
