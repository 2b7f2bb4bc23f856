#pragma once
// Diagnostic output for a GUI program: the console of the parent process, or a new one under a debugger.
namespace tamrik {

void prepareConsole();

} // namespace tamrik
