// The small platform plugins: connectivity, displays and URL opening.
#include "plugins/connectivity/network_information_connectivity.h"
#include "plugins/display/screen_display_service.h"
#include "plugins/url_opener/desktop_url_opener.h"

#include "support/async.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using test::await;

TEST(ConnectivityPluginTest, WithoutABackendTheCheckFails)
{
    NetworkInformationConnectivity connectivity(nullptr, nullptr);
    EXPECT_THROW(await(connectivity.checkConnectivity()), ConnectivityError);
}

TEST(ConnectivityPluginTest, MapsReachabilityAndMediumToKinds)
{
    using R = QNetworkInformation::Reachability;
    using T = QNetworkInformation::TransportMedium;
    EXPECT_THROW(NetworkInformationConnectivity::kindsFor(R::Unknown, T::Ethernet), ConnectivityError);
    EXPECT_EQ(NetworkInformationConnectivity::kindsFor(R::Disconnected, T::WiFi), QStringList{"none"});
    const std::pair<T, QString> media[] = {{T::Ethernet, "ethernet"},
                                           {T::WiFi, "wifi"},
                                           {T::Cellular, "mobile"},
                                           {T::Bluetooth, "bluetooth"},
                                           {T::Unknown, "other"}};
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
    const DisplayInfo main = await(service.primaryDisplay());
    EXPECT_TRUE(main.primary);
    EXPECT_EQ(main.size, primary->geometry().size());
    EXPECT_EQ(main.visibleSize, primary->availableGeometry().size());
    EXPECT_EQ(main.scaleFactor, primary->devicePixelRatio());
    EXPECT_FALSE(main.id.isEmpty());
}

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
    QDesktopServices::setUrlHandler(QStringLiteral("tamrik-test"), &catcher, "open");
    DesktopUrlOpener opener;
    const QUrl url(QStringLiteral("tamrik-test://invoice/42?x=%D8%B9"));
    EXPECT_TRUE(await(opener.openUrl(url)));
    EXPECT_TRUE(await(opener.openUrl(url, UrlOpener::LaunchMode::PlatformDefault)));
    EXPECT_FALSE(await(opener.openUrl(QUrl())));
    EXPECT_FALSE(await(opener.openUrl(QUrl(QStringLiteral("no scheme")))));
    QDesktopServices::unsetUrlHandler(QStringLiteral("tamrik-test"));
    EXPECT_EQ(catcher.urls, (QList<QUrl>{url, url}));
}

} // namespace
} // namespace tamrik

#include "platform_services_test.moc"
