/*
 * Adds a log line for Qt's warning, critical and fatal messages on top of the handler that was
 * there before; debug and info messages go to that handler alone.
 */
#include "startup/framework_error_hook.h"

#include "engine/log.h"

#include <QtGlobal>

namespace tamrik {

namespace {

QtMessageHandler previousHandler = nullptr;
bool installed = false;

void frameworkErrorHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    const char *prefix = nullptr;
    switch (type) {
    case QtWarningMsg:
        prefix = "[Qt warning] ";
        break;
    case QtCriticalMsg:
        prefix = "[Qt critical] ";
        break;
    case QtFatalMsg:
        prefix = "[Qt fatal] ";
        break;
    default:
        return;
    }
    logLine(QLatin1String(prefix) + message);
}

} // namespace

void installFrameworkErrorHook()
{
    // A second install would get this same handler back as the previous one, and it would then
    // call itself without end.
    if (installed)
        return;
    installed = true;
    previousHandler = qInstallMessageHandler(frameworkErrorHandler);
}

} // namespace tamrik
