/*
 * Exercises the JSON settings store on real files, mostly in temporary folders that vanish with
 * each test. Values set through one object are read back through another on the same path, or
 * straight from the file, so that memory cannot stand in for what was saved. Setters report
 * whether the write succeeded; getters give an optional that is empty when the key is absent or
 * holds another kind. Log captures show that unreadable files and failed writes leave a trace.
 */
#include "core/preferences.h"

#include "support/file_mode.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {
// The marker for a file that cannot be opened is not JSON, so parsing it gives an empty object and
// a direct comparison fails with a readable text.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
// ASSERT_TRUE needs a void function and leaves only this helper, not the test that called it. The
// file is closed on return, so the bytes are there for the next reader.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
} // namespace

TEST(Preferences, PersistsUnderPrefixInNestedDirAndKeepsForeignKeys)
{
    QTemporaryDir dir;
    // Neither a nor b exists yet, so the first successful write has to create both levels.
    const QString path = dir.filePath(QStringLiteral("a/b/preferences.json"));
    {
        // The block ends this object before the file is examined, so the checks below see what was
        // saved without waiting for a later flush.
        Preferences prefs(path);
        EXPECT_FALSE(prefs.value(QStringLiteral("app_locale")));
        EXPECT_FALSE(QFile::exists(path)); // reading alone never creates the file
        EXPECT_TRUE(prefs.setString(QStringLiteral("app_locale"), QStringLiteral("en")));
        EXPECT_TRUE(prefs.setInt(QStringLiteral("printer.paperWidth"), 80));
        EXPECT_TRUE(prefs.setBool(QStringLiteral("kitchen.enabled"), true));
        EXPECT_TRUE(prefs.setDouble(QStringLiteral("customerDisplay.scale"), 1.25));
    }
    const QJsonObject onDisk = QJsonDocument::fromJson(readAll(path)).object();
    // The prefix is joined to the whole key and the dots do not nest: printer.paperWidth is one
    // flat entry named tamrik.printer.paperWidth.
    EXPECT_EQ(onDisk.value(QStringLiteral("tamrik.app_locale")).toString(), QStringLiteral("en"));
    EXPECT_EQ(onDisk.value(QStringLiteral("tamrik.printer.paperWidth")).toInt(), 80);
    EXPECT_FALSE(onDisk.contains(QStringLiteral("app_locale")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
    // The file is for its owner alone, and so is every folder created on the way, not just the
    // innermost one.
    EXPECT_EQ(test::fileMode(path), 0600u);
    EXPECT_EQ(test::fileMode(dir.filePath(QStringLiteral("a"))), 0700u);
    EXPECT_EQ(test::fileMode(dir.filePath(QStringLiteral("a/b"))), 0700u);

    // Another writer's key survives our rewrite; our reads never see it.
    QJsonObject withForeign = onDisk;
    withForeign.insert(QStringLiteral("other"), 1);
    writeRaw(path, QJsonDocument(withForeign).toJson());

    // A fresh object, because the file was changed behind the first one's back.
    Preferences again(path);
    EXPECT_EQ(again.getString(QStringLiteral("app_locale")), QStringLiteral("en"));
    EXPECT_EQ(again.getInt(QStringLiteral("printer.paperWidth")), 80);
    EXPECT_EQ(again.getBool(QStringLiteral("kitchen.enabled")), true);
    EXPECT_EQ(again.getDouble(QStringLiteral("customerDisplay.scale")), 1.25);
    EXPECT_FALSE(again.value(QStringLiteral("other")));
    // Keys come back without the prefix and in alphabetical order, not in the order they were set;
    // the list comparison depends on both.
    EXPECT_EQ(again.keys(), (QStringList{QStringLiteral("app_locale"), QStringLiteral("customerDisplay.scale"),
                                         QStringLiteral("kitchen.enabled"), QStringLiteral("printer.paperWidth")}));

    EXPECT_TRUE(again.remove(QStringLiteral("app_locale")));
    // Opened right after the removal, while the other object still lives: the change must already
    // be on disk.
    Preferences third(path);
    EXPECT_FALSE(third.contains(QStringLiteral("app_locale")));
    EXPECT_TRUE(third.contains(QStringLiteral("kitchen.enabled")));
    EXPECT_EQ(QJsonDocument::fromJson(readAll(path)).object().value(QStringLiteral("other")).toInt(), 1);
}

TEST(Preferences, SetValuesWritesSeveralKeysAtOnceAndNullRemoves)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.json"));
    Preferences prefs(path);
    // Gives the Null below a stored value to remove.
    prefs.setString(QStringLiteral("printer.ip"), QStringLiteral("10.0.0.5"));
    ASSERT_TRUE(prefs.setValues({{QStringLiteral("printer.port"), 9100},
                                 {QStringLiteral("printer.ip"), QJsonValue::Null},
                                 {QStringLiteral("kitchen.enabled"), false}}));
    const QJsonObject onDisk = QJsonDocument::fromJson(readAll(path)).object();
    // Comparing the whole object proves that printer.ip is gone, rather than stored as a JSON
    // null, and that a false is kept as a value.
    EXPECT_EQ(onDisk, (QJsonObject{{QStringLiteral("tamrik.printer.port"), 9100},
                                   {QStringLiteral("tamrik.kitchen.enabled"), false}}));
}

TEST(Preferences, TypedGettersRefuseOtherKinds)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("p.json")));
    prefs.setValue(QStringLiteral("s"), QStringLiteral("1"));
    prefs.setValue(QStringLiteral("n"), 2.5);
    prefs.setValue(QStringLiteral("b"), true);
    prefs.setValue(QStringLiteral("big"), 1e300);

    // EXPECT_FALSE tests for an empty optional here. For getBool that differs from a stored false,
    // which would be a present value.
    EXPECT_FALSE(prefs.getInt(QStringLiteral("s")));    // the text "1" is no number
    EXPECT_FALSE(prefs.getBool(QStringLiteral("s")));   // nor a boolean
    EXPECT_FALSE(prefs.getString(QStringLiteral("n"))); // numbers are not text
    EXPECT_FALSE(prefs.getInt(QStringLiteral("n")));    // 2.5 is not whole
    EXPECT_FALSE(prefs.getInt(QStringLiteral("big")));  // out of range, never cast
    EXPECT_FALSE(prefs.getDouble(QStringLiteral("b")));
    EXPECT_FALSE(prefs.getBool(QStringLiteral("missing")));
    EXPECT_EQ(prefs.getDouble(QStringLiteral("n")), 2.5);
}

TEST(Preferences, CorruptFileReadsEmptyIsLoggedOnceAndKeptUntilNextChange)
{
    // Three ways to be unusable: an object cut off before its closing brace, valid JSON that is
    // not an object, and bytes that are not UTF-8.
    const QList<QByteArray> corrupt = {"{\"tamrik.app_locale\": \"en\"", "[1, 2]", "\xff\xfe garbage"};
    for (const QByteArray &bytes : corrupt) {
        SCOPED_TRACE(bytes.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        writeRaw(path, bytes);

        // The capture starts before the object is built, so a line logged while opening the file
        // is counted too.
        test::LogCapture log;
        Preferences prefs(path);
        EXPECT_FALSE(prefs.getString(QStringLiteral("app_locale")));
        EXPECT_TRUE(prefs.keys().isEmpty());
        prefs.getBool(QStringLiteral("x"));
        // Three reads have been made by now, and together they may log one line only.
        EXPECT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("[Preferences]")));
        EXPECT_EQ(readAll(path), bytes); // reading never repairs the file

        EXPECT_TRUE(prefs.setString(QStringLiteral("app_locale"), QStringLiteral("ar")));
        const QJsonDocument rewritten = QJsonDocument::fromJson(readAll(path));
        // The next change replaces the whole file. In the cut-off case the old "en" is not
        // salvaged: the object holds just the new entry.
        EXPECT_EQ(rewritten.object(), (QJsonObject{{QStringLiteral("tamrik.app_locale"), QStringLiteral("ar")}}));
    }
}

TEST(Preferences, FailedWriteReturnsFalseAndKeepsValueInMemory)
{
    QTemporaryDir dir;
    // A plain file where a folder is needed makes the write fail for any user; permission bits
    // would not stop root.
    writeRaw(dir.filePath(QStringLiteral("blocker")), "a file, not a folder");
    test::LogCapture log;
    Preferences prefs(dir.filePath(QStringLiteral("blocker/preferences.json")));
    EXPECT_FALSE(prefs.setString(QStringLiteral("app_locale"), QStringLiteral("en")));
    // The false return says that nothing was saved, yet the running program goes on with the
    // chosen value.
    EXPECT_EQ(prefs.getString(QStringLiteral("app_locale")), QStringLiteral("en"));
    EXPECT_TRUE(log.contains(QStringLiteral("[Preferences]")));
}

TEST(Preferences, InstanceLivesInAppDataFolder)
{
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
    EXPECT_EQ(Preferences::instance().filePath(), expected);
    EXPECT_EQ(&Preferences::instance(), &Preferences::instance());
    ASSERT_TRUE(Preferences::instance().setString(QStringLiteral("probe"), QStringLiteral("1")));
    EXPECT_TRUE(QFile::exists(expected));
    // The shared instance and its file outlive this test, so the probe is taken out again.
    Preferences::instance().remove(QStringLiteral("probe"));
}
