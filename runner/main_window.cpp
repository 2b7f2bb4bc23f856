/*
 * Puts the app's root widget into the main window and turns an accepted close into the end of the
 * program. The engine's appStarted signal delivers the root, its first paint shows the window, and
 * closeEvent() starts the shutdown watch before it quits the event loop.
 */
#include "main_window.h"

#include "engine/engine.h"
#include "runner/common/shutdown_watch.h"
#include "runner/host/first_frame.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace tamrik {

MainWindow::MainWindow(Engine &engine)
{
    setWindowTitle(QStringLiteral("Tamrik POS"));
    setGeometry(10, 10, 1280, 720);
    connect(&engine, &Engine::appStarted, this, [this](QWidget *root) {
        if (!root)
            return;
        setCentralWidget(root);
        // Set before the off-screen paint, which is the frame it waits for; set afterwards, it
        // would miss that paint and the window could stay hidden.
        FirstFrame::callAfter(root, [this] { show(); });
        // The window is hidden until then, so the first frame is painted off screen.
        FirstFrame::renderOffScreen(root);
    });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (ShutdownWatch *watch = ShutdownWatch::current()) {
        watch->closeArrived();
        watch->begin(kMessageLoopStep);
    }
    QCoreApplication::quit();
}

} // namespace tamrik
