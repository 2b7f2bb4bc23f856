// gtest main for every test program: app-data and secrets go to a fresh temp HOME before Qt starts,
// a QApplication on the offscreen platform runs the event loop that async code needs, and each case leaves
// the process as it found it.
#include "support/leak_suppressions.h"
#include "support/process_state_guard.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    // Tests never reach outside this machine: code that is not pointed at a test server meets a closed port.
    qputenv("TAMRIK_API_BASE_URL", "http://127.0.0.1:9/api/v1");
    qputenv("TAMRIK_UPDATE_FEED_URL", "http://127.0.0.1:9/downloads/latest.json");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setOrganizationName(QStringLiteral("com.tamrik"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamrik POS"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new tamrik::test::ProcessStateGuard);
    return RUN_ALL_TESTS();
}
