/*
 * Checks, as a table, what is done with a print's outcome given the pending reply, the window's
 * state and the result value.
 */
#include "runner/common/print_outcome.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TEST(PrintOutcomeActionTest, AnswersOnlyWhileTheWindowAndItsEngineLive)
{
    using A = PrintOutcomeAction;
    struct Case {
        bool hasReply, destroyed, hasController;
        std::uintptr_t wparam;
        A action;
    };
    // The conditions rank in order: without a reply nothing else matters, then a destroyed window
    // or absent controller releases the reply unanswered, and only then does wparam decide. Any
    // non-zero value is success, as the 7 shows.
    const std::vector<Case> cases{
        {false, false, true, 1, A::Ignore},
        {false, true, false, 0, A::Ignore},
        {true, true, true, 1, A::ReleaseWithoutReply},
        {true, true, false, 1, A::ReleaseWithoutReply},
        {true, false, false, 1, A::ReleaseWithoutReply},
        {true, false, true, 1, A::ReplySuccess},
        {true, false, true, 7, A::ReplySuccess},
        {true, false, true, 0, A::ReplyFailed},
    };
    for (const Case &c : cases)
        EXPECT_EQ(printOutcomeAction(c.hasReply, c.destroyed, c.hasController, c.wparam), c.action)
            << c.hasReply << c.destroyed << c.hasController << c.wparam;
    // Pins the message number, so changing the constant has to be done here as well.
    EXPECT_EQ(printOutcomeMessage, 0x802Au);
}

} // namespace
} // namespace tamrik
