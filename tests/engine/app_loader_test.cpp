/*
 * Checks that the application loader fails with a usable explanation when the library is absent,
 * lacks the entry function or is not a library at all. Each case builds a loader for one path,
 * expects load() to return false, and then reads the error text.
 */
#include "engine/app_loader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// The success path runs in the runner tests, through the real program.
TEST(AppLoaderTest, ExplainsAMissingLibraryOrEntry)
{
    QTemporaryDir dir;
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("data/app.so")), QStringLiteral("does not exist")},
        // A real shared library that exports no entry.
        {QStringLiteral(TAMRIK_BUILD_DIR "/lib/libengine.so"), QStringLiteral("has no entry \"tamrik_app_main\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        AppLoader loader(c.path);
        EXPECT_FALSE(loader.load());
        // A failed load must leave no entry to call, even when the library itself opened.
        EXPECT_EQ(loader.entry(), nullptr);
        EXPECT_TRUE(loader.errorText().contains(c.path)) << loader.errorText().toStdString();
        EXPECT_TRUE(loader.errorText().contains(c.reason)) << loader.errorText().toStdString();
    }

    // This file exists, so the failure comes from the attempt to load it and carries a different
    // message from that of a missing path.
    QFile notALibrary(dir.filePath(QStringLiteral("app.so")));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not an ELF file");
    notALibrary.close();
    AppLoader loader(notALibrary.fileName());
    EXPECT_FALSE(loader.load());
    EXPECT_TRUE(loader.errorText().startsWith(QStringLiteral("cannot load the application library")));
}

} // namespace
} // namespace tamrik
