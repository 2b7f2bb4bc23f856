#pragma once
// The cashier window: "Tamrik POS", 1280 x 720 logical pixels at (10, 10). It stays hidden until the app's
// root has drawn its first frame, and closing it ends the program even while other windows are open.
#include <QMainWindow>

namespace tamrik {

class Engine;

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(Engine &engine);

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace tamrik
