/*
 * Pushes pages onto a stack above a fixed root and checks which page is on top, what a pop takes
 * along and which widgets it refuses.
 */
#include "components/page_stack.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamrik;

TEST(PageStackTest, PushShowsThePageAndPopReturnsBelowIt)
{
    auto *root = new QLabel(QStringLiteral("root"));
    PageStack stack(root);
    auto *first = new QLabel(QStringLiteral("first"));
    // A child of the page, so of() has to climb through the parents to find the stack.
    auto *inner = new QLabel(QStringLiteral("inner"), first);
    stack.push(first);
    EXPECT_EQ(stack.top(), first);
    EXPECT_EQ(PageStack::of(inner), &stack);

    auto *second = new QLabel(QStringLiteral("second"));
    stack.push(second);
    QPointer<QWidget> secondAlive = second;

    stack.pop(first); // a page that goes takes the pages above it along
    EXPECT_EQ(stack.top(), root);
    EXPECT_EQ(stack.depth(), 1);
    // No event loop runs here, so deferred deletes are delivered by hand before the pointer is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(secondAlive.isNull());
}

TEST(PageStackTest, TheRootPageAndStrangersAreNotPopped)
{
    auto *root = new QLabel;
    PageStack stack(root);
    stack.pop(root);
    QLabel stranger;
    stack.pop(&stranger);
    EXPECT_EQ(stack.top(), root);
    EXPECT_EQ(PageStack::of(&stranger), nullptr);
}
