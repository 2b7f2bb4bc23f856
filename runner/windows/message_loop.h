#pragma once
// The program's message loop: gets every message of the thread, translates and dispatches it, until the
// quit message. Qt's event dispatcher lives on the same queue (its timers, posted events and sockets arrive
// as messages to its own window), so this loop also drives the engine. Gives the quit message's code.
// The quit message comes only once no posted message is left: messages that keep coming after the end was
// asked for hold the loop at most endLimit, after which the loop leaves them behind and gives the code the
// end was asked with. A step of the program's shutdown, from the end's request to the loop's.
#include <chrono>

namespace tamrik {

inline constexpr std::chrono::milliseconds kLoopEndLimit{1000};

int runMessageLoop(std::chrono::milliseconds endLimit = kLoopEndLimit);
// Asks the loop of this thread to end with code.
void endMessageLoop(int code);

} // namespace tamrik
