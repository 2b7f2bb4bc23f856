/*
 * Exercises the file-backed secret store against real files in temporary folders. Each test writes
 * entries through one store object, then looks at the raw files or opens another object on the
 * same two paths to see what was really kept. The sealed store and its key are separate files, and
 * the failure tests damage one or the other between those steps. A store that cannot be opened
 * with a valid key reads as empty and can be written again, while a key of the wrong length makes
 * every operation tried here fail and leaves both files as they were.
 */
#include "plugins/secure_storage/file_secure_storage.h"

#include "support/async.h"
#include "support/file_mode.h"
#include "support/log_capture.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tamrik {
namespace {

using test::await;

// Gives each test its own pair of empty folders, removed when the test ends. Neither app-data nor
// tamrik exists at first, so the store has to create both on its first write.
class FileSecureStorageTest : public ::testing::Test
{
protected:
    QString storePath() const { return _data.filePath(QStringLiteral("app-data/secure_store.bin")); }
    QString keyPath() const { return _config.filePath(QStringLiteral("tamrik/secure_store.key")); }
    // Each call gives a new object on the same paths, which is how the tests imitate a restart of
    // the program.
    FileSecureStorage make() const { return FileSecureStorage(storePath(), keyPath()); }

    static QByteArray readFile(const QString &path)
    {
        // A file that cannot be opened gives empty bytes, the same as an empty file.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // A failed assertion here leaves just this helper, not the test that called it. The bytes
        // reach the disk when f is closed at the end of the function, so callers can read the file
        // straight away.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir _data;
    QTemporaryDir _config;
};

TEST_F(FileSecureStorageTest, KeepsEntriesAcrossInstances)
{
    {
        FileSecureStorage store = make();
        EXPECT_EQ(await(store.read(QStringLiteral("tamrik_access"))), std::nullopt);
        EXPECT_TRUE(await(store.write(QStringLiteral("tamrik_access"), QStringLiteral("token-1"))));
        EXPECT_TRUE(await(store.write(QStringLiteral("tamrik_user"), QStringLiteral("{\"name\":\"سارة\"}"))));
        EXPECT_TRUE(await(store.write(QStringLiteral("tamrik_access"), QStringLiteral("token-2"))));
        // An empty value is an entry of its own. After reopening it must read as an empty string,
        // while the removed tamrik_user reads as nullopt.
        EXPECT_TRUE(await(store.write(QStringLiteral("tamrik_refresh"), QString())));
        EXPECT_TRUE(await(store.remove(QStringLiteral("tamrik_user"))));
        // Removing a key that was never stored counts as success.
        EXPECT_TRUE(await(store.remove(QStringLiteral("never-there"))));
    }
    // The first object is gone by now, so what is read here can come only from the files. The
    // second write to tamrik_access must have replaced "token-1".
    FileSecureStorage reopened = make();
    EXPECT_EQ(await(reopened.read(QStringLiteral("tamrik_access"))), QStringLiteral("token-2"));
    EXPECT_EQ(await(reopened.read(QStringLiteral("tamrik_refresh"))), QString());
    EXPECT_EQ(await(reopened.read(QStringLiteral("tamrik_user"))), std::nullopt);
}

TEST_F(FileSecureStorageTest, StoresNothingInTheClear)
{
    // Mixes ASCII and Arabic, so that the search below covers both the full UTF-8 text and a plain
    // ASCII piece of it.
    const QString secret = QStringLiteral("s3cr3t-token-VALUE-كلمة");
    FileSecureStorage store = make();
    ASSERT_TRUE(await(store.write(QStringLiteral("tamrik_access"), secret)));
    const QByteArray first = readFile(storePath());
    ASSERT_TRUE(await(store.write(QStringLiteral("tamrik_access"), secret)));
    // A fresh nonce per write: the same content never seals to the same bytes.
    EXPECT_NE(readFile(storePath()), first);

    int files = 0;
    for (const QString &root : {_data.path(), _config.path()}) {
        // Hidden files are included so that a temporary file left behind by a write would be
        // searched and counted too.
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            const QByteArray bytes = readFile(path);
            EXPECT_FALSE(bytes.contains(secret.toUtf8())) << path.toStdString();
            EXPECT_FALSE(bytes.contains("s3cr3t")) << path.toStdString();
            // The names of the entries must be sealed as well, not just their values.
            EXPECT_FALSE(bytes.contains("tamrik_access")) << path.toStdString();
        }
    }
    EXPECT_EQ(files, 2); // the store and the key, no leftovers

    EXPECT_EQ(test::fileMode(keyPath()), 0600u);
    EXPECT_EQ(QFileInfo(keyPath()).size(), 32);
    // The sealed sign-in and both folders are the user's alone too.
    EXPECT_EQ(test::fileMode(storePath()), 0600u);
    EXPECT_EQ(test::fileMode(QFileInfo(storePath()).path()), 0700u);
    EXPECT_EQ(test::fileMode(QFileInfo(keyPath()).path()), 0700u);
}

TEST_F(FileSecureStorageTest, DefaultKeyLivesOutsideTheAppData)
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    EXPECT_TRUE(FileSecureStorage::defaultStorePath().startsWith(appData + QLatin1Char('/')));
    EXPECT_FALSE(FileSecureStorage::defaultKeyPath().startsWith(appData));
    // The expected prefix is built from XDG_CONFIG_HOME, so the test run has to set that variable.
    EXPECT_TRUE(FileSecureStorage::defaultKeyPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/"));
}

// Whatever is wrong with the file, it reads as empty, says so once, is left alone until the next change,
// and that change works.
TEST_F(FileSecureStorageTest, ADamagedStoreReadsAsEmpty)
{
    // A way to spoil the files, run after a good store has been written. The name is put into the
    // trace, so a failure tells which case it belongs to.
    struct Case {
        const char *name;
        std::function<void()> damage;
    };
    // Has the proper length of 32 bytes, so the key itself is accepted and it is the store that
    // fails to open. A key of another length is an error instead, as the next test shows.
    const QByteArray other(32, 'k');
    const Case cases[] = {
        {"garbage", [&] { writeFile(storePath(), "{\"tamrik_access\":\"plain\"}"); }},
        {"empty", [&] { writeFile(storePath(), QByteArray()); }},
        {"truncated", [&] { writeFile(storePath(), readFile(storePath()).left(30)); }},
        {"one bit flipped",
         [&] {
             QByteArray b = readFile(storePath());
             // Changes the lowest bit of the third byte from the end and keeps the length, so size
             // alone cannot give the damage away.
             b[b.size() - 3] = char(b[b.size() - 3] ^ 1);
             writeFile(storePath(), b);
         }},
        {"sealed with another key", [&] { writeFile(keyPath(), other); }},
        {"key missing", [&] { QFile::remove(keyPath()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files must go, or a case would inherit the damaged store or the foreign key of the
        // one before it. The write below then creates a new pair.
        QFile::remove(storePath());
        QFile::remove(keyPath());
        {
            FileSecureStorage store = make();
            ASSERT_TRUE(await(store.write(QStringLiteral("tamrik_access"), QStringLiteral("plain"))));
        }
        c.damage();
        // Taken after the damage, to prove further down that reading did not rewrite or delete the
        // file.
        const QByteArray damaged = readFile(storePath());

        // Started before the store is made, so that anything logged during construction counts
        // too. Two reads follow, yet exactly one line may appear.
        test::LogCapture log;
        FileSecureStorage store = make();
        EXPECT_EQ(await(store.read(QStringLiteral("tamrik_access"))), std::nullopt);
        EXPECT_EQ(await(store.read(QStringLiteral("tamrik_refresh"))), std::nullopt);
        EXPECT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("[secure-storage]")));
        EXPECT_EQ(readFile(storePath()), damaged);

        EXPECT_TRUE(await(store.write(QStringLiteral("tamrik_refresh"), QStringLiteral("r"))));
        FileSecureStorage reopened = make();
        EXPECT_EQ(await(reopened.read(QStringLiteral("tamrik_refresh"))), QStringLiteral("r"));
        // The write began from an empty set of entries, so the old value is gone for good and not
        // merged back in.
        EXPECT_EQ(await(reopened.read(QStringLiteral("tamrik_access"))), std::nullopt);
    }
}

// A damaged key could still be the one that sealed the store: neither replace it nor the store.
TEST_F(FileSecureStorageTest, ADamagedKeyFailsWithoutTouchingAnything)
{
    {
        FileSecureStorage store = make();
        ASSERT_TRUE(await(store.write(QStringLiteral("a"), QStringLiteral("1"))));
    }
    // Five bytes instead of 32. The store file itself is still intact and could be opened again if
    // the right key came back, so nothing may overwrite it.
    writeFile(keyPath(), "short");
    const QByteArray sealed = readFile(storePath());

    test::LogCapture log;
    FileSecureStorage store = make();
    // Reading throws rather than returning nullopt, so a caller can tell an unusable key from a
    // missing entry. Write and remove report the same condition by returning false.
    EXPECT_THROW(await(store.read(QStringLiteral("a"))), SecureStorageError);
    EXPECT_FALSE(await(store.write(QStringLiteral("a"), QStringLiteral("2"))));
    EXPECT_FALSE(await(store.remove(QStringLiteral("a"))));
    EXPECT_EQ(readFile(storePath()), sealed);
    EXPECT_EQ(readFile(keyPath()), QByteArray("short"));

    // Without a store yet, the damaged key still blocks the first write.
    QFile::remove(storePath());
    FileSecureStorage fresh = make();
    EXPECT_FALSE(await(fresh.write(QStringLiteral("a"), QStringLiteral("2"))));
    EXPECT_FALSE(QFile::exists(storePath()));
}

} // namespace
} // namespace tamrik
