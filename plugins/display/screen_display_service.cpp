/*
 * Builds a fresh list of displays from Qt's screens on every call, with nothing cached. Both
 * coroutines throw DisplayServiceError unless the application object is a QGuiApplication, then
 * take their answer from the static listing, which does not check this itself.
 */
#include "screen_display_service.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>

namespace tamrik {

QList<DisplayInfo> ScreenDisplayService::currentDisplays()
{
    QList<DisplayInfo> result;
    QHash<QString, int> seen;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : QGuiApplication::screens()) {
        DisplayInfo info;
        info.name = screen->name();
        const QString base = info.name.isEmpty() ? QStringLiteral("display") : info.name;
        // The first sight of a name inserts 0, so it keeps its plain name. Screens named "A", "A"
        // and "" get the ids "A", "A#2" and "display".
        const int n = seen[base]++;
        info.id = n == 0 ? base : base + QStringLiteral("#%1").arg(n + 1);
        info.size = screen->geometry().size();
        const QRect visible = screen->availableGeometry();
        info.visiblePosition = visible.topLeft();
        info.visibleSize = visible.size();
        info.scaleFactor = screen->devicePixelRatio();
        // With no primary screen the pointer is null, no entry is marked, and primaryDisplay()
        // throws.
        info.primary = screen == primary;
        result.append(info);
    }
    return result;
}

QCoro::Task<QList<DisplayInfo>> ScreenDisplayService::displays()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw DisplayServiceError("no GUI application, so no displays");
    co_return currentDisplays();
}

QCoro::Task<DisplayInfo> ScreenDisplayService::primaryDisplay()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw DisplayServiceError("no GUI application, so no displays");
    for (const DisplayInfo &info : currentDisplays())
        if (info.primary)
            co_return info;
    throw DisplayServiceError("there is no primary display");
}

} // namespace tamrik
