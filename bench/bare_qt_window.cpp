// The start-up benchmark's yardstick: a Qt program that shows one empty window of the till's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
