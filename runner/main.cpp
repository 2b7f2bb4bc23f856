// Linux host runner: opens the main window, lends the plugins and starts data/app.so.
#include "engine/engine.h"

#include <QApplication>
#include <QLibrary>
#include <QMainWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList entryArguments;
    for (int i = 1; i < argc; ++i)
        entryArguments.append(QString::fromLocal8Bit(argv[i]));
    QCoreApplication::setOrganizationName(QStringLiteral("com.tamrik"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamrik POS"));
    QApplication app(argc, argv);

    tamrik::Engine engine(entryArguments);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tamrik POS"));
    window.setGeometry(10, 10, 1280, 720);
    QObject::connect(&engine, &tamrik::Engine::appStarted, &window, [&window](QWidget *root) {
        window.setCentralWidget(root);
        window.show();
    });
    QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/data/app.so"));
    auto entry = reinterpret_cast<TamrikAppEntry>(library.resolve(TAMRIK_APP_ENTRY_SYMBOL));
    if (!entry) {
        std::fprintf(stderr, "Tamrik POS: cannot start data/app.so: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    if (entry(&engine) != 0)
        return 1;
    return app.exec();
}
