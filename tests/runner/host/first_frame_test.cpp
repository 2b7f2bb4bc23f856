/*
 * Checks a callback that runs after a view's first painted frame, whether the view is shown or
 * rendered off screen. The tests register the callback, let a frame be painted and then spin the
 * event loop, because the call comes from the loop and not from inside the paint.
 */
#include "runner/host/first_frame.h"

#include "support/wait.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace tamrik {
namespace {

// A view fully covered by an opaque child, as the app's root covers the host's view.
std::unique_ptr<QWidget> coveredView()
{
    auto view = std::make_unique<QWidget>();
    view->resize(320, 200);
    auto *layout = new QVBoxLayout(view.get());
    // Without margins the opaque child hides the view completely, so Qt may skip painting the view
    // itself.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *child = new QWidget;
    child->setAutoFillBackground(true);
    child->setAttribute(Qt::WA_OpaquePaintEvent);
    layout->addWidget(child);
    return view;
}

TEST(FirstFrame, HiddenViewCallsBackOnceAfterItsOffScreenFrame)
{
    std::unique_ptr<QWidget> view = coveredView();
    int calls = 0;
    FirstFrame::callAfter(view.get(), [&] { ++calls; });
    test::spinFor(30);
    EXPECT_EQ(calls, 0) << "nothing painted yet";
    FirstFrame::renderOffScreen(view.get());
    EXPECT_EQ(calls, 0) << "not from inside the paint";
    ASSERT_TRUE(test::waitUntil([&] { return calls > 0; }, 2000));
    // A second frame must not call again.
    FirstFrame::renderOffScreen(view.get());
    test::spinFor(30);
    EXPECT_EQ(calls, 1);
}

TEST(FirstFrame, ShownViewCallsBackAndAReplacedCallbackNever)
{
    std::unique_ptr<QWidget> view = coveredView();
    int first = 0;
    int second = 0;
    FirstFrame::callAfter(view.get(), [&] { ++first; });
    // Registering again for the same view replaces the first callback.
    FirstFrame::callAfter(view.get(), [&] { ++second; });
    view->show();
    ASSERT_TRUE(test::waitUntil([&] { return second > 0; }, 2000));
    EXPECT_EQ(first, 0);
}

TEST(FirstFrame, AViewGoneBeforeItsCallbackRanCallsNothing)
{
    std::unique_ptr<QWidget> view = coveredView();
    int calls = 0;
    FirstFrame::callAfter(view.get(), [&] { ++calls; });
    FirstFrame::renderOffScreen(view.get());
    // The frame is painted but its call is still waiting, so destroying the view now must cancel
    // it.
    view.reset();
    test::spinFor(30);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace tamrik
