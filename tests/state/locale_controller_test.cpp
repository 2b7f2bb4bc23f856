/*
 * Runs LocaleController against real preference files: which language it starts in, and what a
 * change does to its state, its listeners and the file. Every test builds a Preferences on a path
 * inside its own temporary folder and loads the controller from it, so nothing carries over
 * between tests. Changes go through setLocale or toggle, which are awaited to the end before the
 * controller, the signal count and the JSON on disk are compared. The small helpers write broken
 * or odd files, read the saved object back and turn a failing task into an exception pointer.
 */
#include "state/locale_controller.h"

#include "core/preferences.h"
#include "support/async.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// A file that is missing, is not valid JSON or holds something other than an object gives an empty
// object, so a lookup in the result then yields an undefined value rather than an error.
QJsonObject fileObject(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// QCoro's waitFor never returns from a task that throws; catch inside the awaited task instead.
std::exception_ptr failureOf(QCoro::Task<void> &&task)
{
    std::exception_ptr error;
    // The lambda captures nothing and takes the task as a parameter, because parameters are kept
    // in the coroutine's frame while captures would die with the temporary lambda. The error goes
    // out by reference to a local that outlives the await.
    test::await([](QCoro::Task<void> t, std::exception_ptr &out) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            out = std::current_exception();
        }
    }(std::move(task), error));
    return error;
}

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A fatal assertion leaves only this helper; the calling test records the failure but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(LocaleController, OnlyExactlyEnStartsInEnglish)
{
    const struct {
        QByteArray file;
        const char *expected;
    } cases[] = {
        {R"({"tamrik.app_locale":"en"})", "en"},
        {R"({"tamrik.app_locale":"EN"})", "ar"},
        {R"({"tamrik.app_locale":"en_US"})", "ar"},
        {R"({"tamrik.app_locale":"fr"})", "ar"},
        {R"({"tamrik.app_locale":true})", "ar"},
        {R"({})", "ar"},
        {"{not json", "ar"},
        {R"(["en"])", "ar"},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.json"));
        writeRaw(path, c.file);
        Preferences prefs(path);
        const auto controller = test::await(LocaleController::load(prefs));
        EXPECT_EQ(controller->languageCode(), QString::fromLatin1(c.expected)) << c.file.constData();
        EXPECT_EQ(controller->isArabic(), QByteArray(c.expected) == "ar");
    }
}

TEST(LocaleController, SameLanguageNeitherNotifiesNorWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    Preferences prefs(path);
    auto controller = test::await(LocaleController::load(prefs));
    QSignalSpy changed(controller.get(), &ChangeNotifier::changed);

    // With no file the controller starts in Arabic, so a regional Arabic locale is the same
    // language to it and the file is never created.
    test::await(controller->setLocale(QLocale(QLocale::Arabic, QLocale::SaudiArabia)));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(LocaleController, ToggleSwitchesNotifiesAndRemembers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    Preferences prefs(path);
    auto controller = test::await(LocaleController::load(prefs));
    QSignalSpy changed(controller.get(), &ChangeNotifier::changed);
    QString seenInListener;
    // The listener reads the file while the signal is being delivered, which is what makes the
    // order of notifying and writing visible.
    QObject::connect(controller.get(), &ChangeNotifier::changed,
                     [&] { seenInListener = fileObject(path).value(QStringLiteral("tamrik.app_locale")).toString(); });

    test::await(controller->toggle());
    EXPECT_FALSE(controller->isArabic());
    EXPECT_EQ(controller->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(seenInListener, QString()); // listeners hear of it before the write
    EXPECT_EQ(fileObject(path).value(QStringLiteral("tamrik.app_locale")), QStringLiteral("en"));

    // A second Preferences on the same path has to read the disk, so this cannot pass on a value
    // the first one holds in memory.
    Preferences reopened(path);
    EXPECT_EQ(test::await(LocaleController::load(reopened))->languageCode(), QStringLiteral("en"));

    test::await(controller->toggle());
    EXPECT_TRUE(controller->isArabic());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(fileObject(path).value(QStringLiteral("tamrik.app_locale")), QStringLiteral("ar"));
}

TEST(LocaleController, FailedWriteThrowsButTheLanguageStays)
{
    QTemporaryDir dir;
    // A plain file stands where the path needs a folder, so the preferences file cannot be created
    // under it.
    writeRaw(dir.filePath(QStringLiteral("blocker")), "a file, not a folder");
    Preferences prefs(dir.filePath(QStringLiteral("blocker/preferences.json")));
    auto controller = test::await(LocaleController::load(prefs));
    QSignalSpy changed(controller.get(), &ChangeNotifier::changed);

    const std::exception_ptr error = failureOf(controller->setLocale(QLocale(QLocale::English)));
    // Must be fatal: rethrowing a null exception pointer is undefined behaviour.
    ASSERT_TRUE(error);
    EXPECT_THROW(std::rethrow_exception(error), LocaleSaveError);
    EXPECT_EQ(controller->languageCode(), QStringLiteral("en"));
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace tamrik
