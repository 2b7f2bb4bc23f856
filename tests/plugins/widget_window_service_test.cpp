#include "plugins/secondary_windows/widget_window_service.h"

#include "engine/engine.h"
#include "engine/plugin_names.h"
#include "support/async.h"

#include <QLabel>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using test::await;

// Starts a tiny "app" in every new window, as the application library would, and keeps what it saw.
struct FakeApp {
    QList<QStringList> starts;
    QList<std::pair<QString, QString>> calls;
    int code = 0;

    int start(Engine *engine)
    {
        starts.append(engine->entryArguments());
        if (code != 0)
            return code;
        auto *windows = engine->plugins().find<WindowService>(PluginNames::windows);
        windows->setMethodHandler(engine->entryArguments().value(1).toLongLong(),
                                  [this](const QString &m, const QString &a) {
                                      calls.append({m, a});
                                  });
        engine->runApp(new QLabel(QStringLiteral("display")));
        return 0;
    }
};

TEST(WidgetWindowServiceTest, OpensWindowsThatRunTheAppAndTakeCalls)
{
    FakeApp app;
    WidgetWindowService service([&app](Engine *e) { return app.start(e); });

    const qint64 first = await(service.createWindow(QStringLiteral("{\"seed\":\"a\"}")));
    const qint64 second = await(service.createWindow(QString()));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    ASSERT_EQ(app.starts.size(), 2);
    EXPECT_EQ(app.starts[0], (QStringList{"multi_window", "1", "{\"seed\":\"a\"}"}));
    EXPECT_EQ(await(service.windowIds()), (QList<qint64>{1, 2}));

    QWidget *window = service.window(first);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible()); // hidden until shown
    await(service.setTitle(first, QStringLiteral("Customer display")));
    await(service.setFrame(first, QRect(100, 50, 640, 480)));
    await(service.show(first));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Customer display"));
    // The frame is the whole window, borders and title bar included (the offscreen platform draws borders).
    ASSERT_NE(window->windowHandle(), nullptr);
    EXPECT_EQ(window->windowHandle()->frameGeometry(), QRect(100, 50, 640, 480));
    EXPECT_LT(window->geometry().width(), 640);
    EXPECT_NE(window->findChild<QLabel *>(), nullptr);

    await(service.invokeMethod(first, QStringLiteral("update"), QStringLiteral("snap-1")));
    EXPECT_TRUE(app.calls.isEmpty()); // delivered on a later turn, never inside the sender
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app.calls.isEmpty(); }, 5000));
    EXPECT_EQ(app.calls.first(), (std::pair<QString, QString>{"update", "snap-1"}));

    // The user or the app closes a window: it leaves the list and calls to it fail.
    window->close();
    EXPECT_EQ(await(service.windowIds()), QList<qint64>{2});
    EXPECT_THROW(await(service.invokeMethod(first, QStringLiteral("update"), QString())), WindowServiceError);
    EXPECT_THROW(await(service.show(first)), WindowServiceError);
    await(service.close(second));
    EXPECT_TRUE(await(service.windowIds()).isEmpty());
    QTest::qWait(0); // let the closed windows be deleted
}

TEST(WidgetWindowServiceTest, AnAppThatDoesNotStartLeavesNoWindow)
{
    FakeApp app;
    app.code = 2;
    WidgetWindowService service([&app](Engine *e) { return app.start(e); });
    EXPECT_THROW(await(service.createWindow(QString())), WindowServiceError);
    EXPECT_TRUE(await(service.windowIds()).isEmpty());
    QTest::qWait(0);
}

} // namespace
} // namespace tamrik
