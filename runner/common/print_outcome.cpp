/*
 * Turns a worker's print result into the window's next step: without a reply nothing happens, and
 * any nonzero wparam counts as printed.
 */
#include "runner/common/print_outcome.h"

namespace tamrik {

PrintOutcomeAction printOutcomeAction(bool hasReply, bool destroyed, bool hasController, std::uintptr_t wparam)
{
    if (!hasReply)
        return PrintOutcomeAction::Ignore;
    if (destroyed || !hasController)
        return PrintOutcomeAction::ReleaseWithoutReply;
    return wparam != 0 ? PrintOutcomeAction::ReplySuccess : PrintOutcomeAction::ReplyFailed;
}

} // namespace tamrik
