// The small platform plugins: connectivity, displays and URL opening.
#include "plugins/connectivity/network_information_connectivity.h"
#include "plugins/display/screen_display_service.h"
#include "plugins/url_opener/desktop_url_opener.h"

#include "support/async.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QSemaphore>
#include <QTimer>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using test::await;

using namespace std::chrono_literals;

TEST(ConnectivityPluginTest, WithoutABackendTheCheckFails)
{
    // The first argument supplies the backend and the second is the longest a check may wait for
    // it. A null backend is an answer, so the check must fail well before the 10 seconds are up.
    NetworkInformationConnectivity connectivity([]() -> QNetworkInformation * { return nullptr; }, 10s, nullptr);
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(await(connectivity.checkConnectivity()), ConnectivityError);
    EXPECT_LT(clock.elapsed(), 5000) << "a missing backend is known at once, not at the time limit";
}

// A system backend that hangs while it loads (as the Windows one did under wine) holds neither a listener's
// subscription nor the UI thread, and a check counts as failed at the time limit.
TEST(ConnectivityPluginTest, ABackendThatDoesNotAnswerFailsTheCheckAtTheLimit)
{
    // Starts with no permits, so the loader below blocks until the test releases one. Its own
    // limit of 20 seconds keeps a failed test from blocking that thread forever.
    QSemaphore release;
    NetworkInformationConnectivity connectivity(
        [&release]() -> QNetworkInformation * {
            release.tryAcquire(1, 20000);
            return nullptr;
        },
        300ms, nullptr);

    QElapsedTimer clock;
    clock.start();
    QObject listener;
    // Connecting to the signal must return at once even though the loader is stuck; the 200 ms
    // bound below is far under the time it would block.
    QObject::connect(&connectivity, &ConnectivityService::connectivityChanged, &listener, [] {});
    EXPECT_LT(clock.elapsed(), 200) << "subscribing waited for the backend";

    int ticks = 0;
    QTimer ui;
    QObject::connect(&ui, &QTimer::timeout, [&ticks] { ++ticks; });
    // A tick every 20 ms allows about 15 during the 300 ms wait. Asking for just 5 leaves room for
    // a slow machine and still fails if the waiting thread's event loop is blocked.
    ui.start(20);
    clock.restart();
    // Caught by hand because the message matters: it has to name the time limit, and so differ
    // from the one for a backend that is known to be missing.
    try {
        await(connectivity.checkConnectivity());
        ADD_FAILURE() << "the check answered without a backend";
    } catch (const ConnectivityError &error) {
        EXPECT_STREQ(error.what(), "the network information backend did not answer within 300 ms");
    }
    // Slightly below the limit of 300 ms, to allow for timer inaccuracy.
    EXPECT_GE(clock.elapsed(), 250) << "the check did not wait for the backend";
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GE(ticks, 5) << "the UI thread's loop stood still while the check waited";

    // A late answer still counts: here it says there is no backend.
    release.release();
    // Runs the event loop until the late answer has been taken in. The single shot ends the wait
    // after 10 seconds if the signal never comes, and the check below then decides the result.
    QEventLoop answer;
    QObject::connect(&connectivity, &NetworkInformationConnectivity::backendAnswered, &answer, &QEventLoop::quit);
    QTimer::singleShot(10000, &answer, &QEventLoop::quit);
    answer.exec();
    try {
        await(connectivity.checkConnectivity());
        ADD_FAILURE() << "the check answered without a backend";
    } catch (const ConnectivityError &error) {
        EXPECT_STREQ(error.what(), "no network information backend is available");
    }
}

// The program's end does not wait on a backend that hangs while it loads: its thread is left running.
TEST(ConnectivityPluginTest, AStopLeavesABackendThreadThatIsStillBusyRunning)
{
    // Two signals in opposite directions: loading tells the test that the loader has been entered,
    // and release lets the loader return.
    QSemaphore loading, release;
    NetworkInformationConnectivity connectivity(
        [&loading, &release]() -> QNetworkInformation * {
            loading.release();
            release.tryAcquire(1, 20000);
            return nullptr;
        },
        10s, nullptr);
    QObject listener;
    // No check is made in this test; a subscription alone has to get the backend loading.
    QObject::connect(&connectivity, &ConnectivityService::connectivityChanged, &listener, [] {});
    // Without this wait, stop could run before the thread is inside the loader, and the test would
    // not show what happens to a busy one.
    ASSERT_TRUE(loading.tryAcquire(1, 10000)) << "the backend's thread never began to load it";
    QElapsedTimer clock;
    clock.start();
    // False means that the thread was still running after 50 ms. Once the loader is released, the
    // same call can be made again and reports true.
    EXPECT_FALSE(connectivity.stop(50ms));
    EXPECT_LT(clock.elapsed(), 5000);
    release.release();
    EXPECT_TRUE(connectivity.stop(10s)) << "the thread did not end once its backend call had returned";
}

TEST(ConnectivityPluginTest, MapsReachabilityAndMediumToKinds)
{
    using R = QNetworkInformation::Reachability;
    using T = QNetworkInformation::TransportMedium;
    // An unknown state is an error and not "none", so callers do not mistake it for being offline.
    EXPECT_THROW(NetworkInformationConnectivity::kindsFor(R::Unknown, T::Ethernet), ConnectivityError);
    // Being disconnected outweighs the medium: WiFi is given, yet the result is "none".
    EXPECT_EQ(NetworkInformationConnectivity::kindsFor(R::Disconnected, T::WiFi), QStringList{"none"});
    const std::pair<T, QString> media[] = {{T::Ethernet, "ethernet"},
                                           {T::WiFi, "wifi"},
                                           {T::Cellular, "mobile"},
                                           {T::Bluetooth, "bluetooth"},
                                           {T::Unknown, "other"}};
    // Local, Site and Online all count as connected, so just the medium decides the kind. A
    // connection over an unknown medium is still reported, as "other".
    for (const auto &[medium, kind] : media)
        for (R reachability : {R::Local, R::Site, R::Online})
            EXPECT_EQ(NetworkInformationConnectivity::kindsFor(reachability, medium), QStringList{kind});
}

TEST(DisplayPluginTest, ListsTheScreensWithThePrimaryMarked)
{
    ScreenDisplayService service;
    const QList<DisplayInfo> displays = await(service.displays());
    ASSERT_EQ(displays.size(), QGuiApplication::screens().size());
    const QScreen *primary = QGuiApplication::primaryScreen();
    // Compared with the values Qt reports for its primary screen, so the test does not depend on
    // the display of the machine it runs on.
    const DisplayInfo main = await(service.primaryDisplay());
    EXPECT_TRUE(main.primary);
    EXPECT_EQ(main.size, primary->geometry().size());
    EXPECT_EQ(main.visibleSize, primary->availableGeometry().size());
    EXPECT_EQ(main.scaleFactor, primary->devicePixelRatio());
    EXPECT_FALSE(main.id.isEmpty());
}

// Records the URLs it is handed. It is declared in a source file and uses Q_OBJECT, so the moc
// include at the end is needed; open must stay a slot because the handler is registered by its
// name.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

TEST(UrlOpenerPluginTest, HandsValidUrlsToTheDesktop)
{
    UrlCatcher catcher;
    // Claims a scheme used just by this test, so that Qt calls the catcher instead of starting
    // another program.
    QDesktopServices::setUrlHandler(QStringLiteral("tamrik-test"), &catcher, "open");
    DesktopUrlOpener opener;
    const QUrl url(QStringLiteral("tamrik-test://invoice/42?x=%D8%B9"));
    EXPECT_TRUE(await(opener.openUrl(url)));
    EXPECT_TRUE(await(opener.openUrl(url, UrlOpener::LaunchMode::PlatformDefault)));
    EXPECT_FALSE(await(opener.openUrl(QUrl())));
    EXPECT_FALSE(await(opener.openUrl(QUrl(QStringLiteral("no scheme")))));
    // Must happen before the catcher is destroyed, since Qt would otherwise keep a handler that
    // points to it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("tamrik-test"));
    // Exactly the two accepted calls arrive, in order and with the escaped query unchanged. The
    // empty URL and the one without a scheme were refused before they reached the handler.
    EXPECT_EQ(catcher.urls, (QList<QUrl>{url, url}));
}

} // namespace
} // namespace tamrik

#include "platform_services_test.moc"
