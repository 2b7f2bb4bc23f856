#pragma once
// The spooler table filled with the Windows print spooler (winspool).
#include "runner/common/spooler.h"

namespace tamrik {

// The default-printer query is taken by ordinal 203 of winspool.drv; without it there is no default name.
SpoolerFunctions systemSpooler();

} // namespace tamrik
