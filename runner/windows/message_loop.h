#pragma once
// The program's message loop: gets every message of the thread, translates and dispatches it, until the
// quit message. Qt's event dispatcher lives on the same queue (its timers, posted events and sockets arrive
// as messages to its own window), so this loop also drives the engine. Gives the quit message's code.
namespace tamrik {

int runMessageLoop();

} // namespace tamrik
