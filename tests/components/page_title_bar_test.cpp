#include "components/page_title_bar.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

// The back button is a finger's target and keeps away from the window's edge, on whichever side the reading
// direction puts it.
TEST(PageTitleBar, TheBackButtonIsATargetApartFromTheEdge)
{
    constexpr int kTarget = 40;
    constexpr int kEdgeGap = 8;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction);
        QWidget window;
        window.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *bar = new PageTitleBar(&window, QStringLiteral("Kitchen"), &window);
        column->addWidget(bar);
        column->addStretch(1);
        window.resize(800, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        auto *back = bar->findChild<QToolButton *>(QStringLiteral("pageBack"));
        ASSERT_NE(back, nullptr);
        EXPECT_GE(back->width(), kTarget);
        EXPECT_GE(back->height(), kTarget);
        const QRect at(back->mapTo(&window, QPoint()), back->size());
        const int fromEdge = direction == Qt::LeftToRight ? at.left() : window.width() - 1 - at.right();
        EXPECT_GE(fromEdge, kEdgeGap);
        EXPECT_GE(at.top(), 0);
    }
}

} // namespace
