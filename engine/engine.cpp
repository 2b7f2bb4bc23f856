/*
 * Keeps the app's root view, then announces it: slots of appStarted that read rootView() already
 * find it.
 */
#include "engine/engine.h"

namespace tamrik {

Engine::Engine(QStringList entryArguments, QObject *parent) : QObject(parent), _arguments(std::move(entryArguments)) {}

Engine::~Engine() = default;

void Engine::runApp(QWidget *root)
{
    _root = root;
    emit appStarted(root);
}

} // namespace tamrik
