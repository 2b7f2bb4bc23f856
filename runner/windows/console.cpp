/*
 * Gives the program a console for its output: the parent's if there is one, otherwise a new one
 * when a debugger is attached.
 */
#include "console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace tamrik {

void prepareConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS) || !IsDebuggerPresent())
        return;
    if (!AllocConsole())
        return;
    if (!std::freopen("CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (!std::freopen("CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    resynchronizeOutputStreams();
}

void resynchronizeOutputStreams()
{
    std::ios::sync_with_stdio(true);
    // A stream that failed before the console existed discards later output until its error state
    // is cleared.
    for (std::ostream *stream : {&std::cout, &std::cerr, &std::clog})
        stream->clear();
    for (std::wostream *stream : {&std::wcout, &std::wcerr, &std::wclog})
        stream->clear();
}

} // namespace tamrik
