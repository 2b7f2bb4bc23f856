#pragma once
// Diagnostic output for a GUI program: the console of the parent process, or a new one under a debugger.
namespace tamrik {

void prepareConsole();
// After the C runtime's standard files have been reopened: the iostreams write through them again, and a
// stream that failed while there was nowhere to write is usable again. Qt writes through those files.
void resynchronizeOutputStreams();

} // namespace tamrik
