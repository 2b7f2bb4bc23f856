#include "runner/common/second_start.h"

namespace tamrik {

std::string secondStartLine(bool broughtToFront)
{
    return broughtToFront ? "[runner] Tamrik POS is already running: its window was brought to the front"
                          : "[runner] Tamrik POS is already running: its window did not show in time";
}

} // namespace tamrik
