// Entry and composition root of the application library.
#include "engine/engine.h"
#include "engine/log.h"

#include <QLabel>

extern "C" Q_DECL_EXPORT int tamrik_app_main(tamrik::Engine *engine)
{
    auto *root = new QLabel(QStringLiteral("Tamrik POS"));
    root->setAlignment(Qt::AlignCenter);
    engine->runApp(root);
    return 0;
}
