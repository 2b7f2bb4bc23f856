/*
 * Hands errors of several types to failureText and checks the exact text that comes back.
 */
#include "core/failure_text.h"
#include "state/pos_controller.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace tamrik;

TEST(FailureText, DropsOnlyTheFirstExceptionPrefixWhereverItStands)
{
    // Generic, so that make_exception_ptr copies each error under its own type; a parameter of a
    // common base class would slice the derived errors before failureText saw them.
    auto text = [](auto error) { return failureText(std::make_exception_ptr(error)); };
    EXPECT_EQ(text(CheckoutError(QStringLiteral("Out of stock"))), QStringLiteral("Out of stock"));
    EXPECT_EQ(text(CheckoutStateError(QStringLiteral("No default branch/warehouse"))),
              QStringLiteral("Bad state: No default branch/warehouse"));
    EXPECT_EQ(text(std::runtime_error("Exception: a Exception: b")), QStringLiteral("a Exception: b"));
    EXPECT_EQ(text(std::runtime_error("HTTP 422 Exception: bad")), QStringLiteral("HTTP 422 bad"));
    EXPECT_EQ(text(std::runtime_error("plain")), QStringLiteral("plain"));
}
