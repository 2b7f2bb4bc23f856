#include "main_window.h"

#include "engine/engine.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

namespace tamrik {

MainWindow::MainWindow(Engine &engine)
{
    setWindowTitle(QStringLiteral("Tamrik POS"));
    setGeometry(10, 10, 1280, 720);
    connect(&engine, &Engine::appStarted, this, [this](QWidget *root) {
        if (!root)
            return;
        setCentralWidget(root);
        // Shown on the next turn, once the root has laid itself out and has a frame to paint.
        QTimer::singleShot(0, this, [this] {
            if (centralWidget())
                show();
        });
    });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        QCoreApplication::quit();
}

} // namespace tamrik
