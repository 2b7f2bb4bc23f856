/*
 * Words the log line for each result of a later start. StillEnding leaves the switch for the last
 * return, so a value outside the enum would get that line too.
 */
#include "runner/common/second_start.h"

namespace tamrik {

std::string turnLine(StartTurn turn)
{
    switch (turn) {
    case StartTurn::BroughtToFront:
        return "[runner] Tamrik POS is already running: its window was brought to the front";
    case StartTurn::NotShown:
        return "[runner] Tamrik POS is already running: its window did not show in time";
    case StartTurn::EarlierEnded:
        return "[runner] an earlier Tamrik POS was ending: this start waited for its end and runs";
    case StartTurn::StillEnding:
        break;
    }
    return "[runner] an earlier Tamrik POS is still ending: this start ends";
}

} // namespace tamrik
