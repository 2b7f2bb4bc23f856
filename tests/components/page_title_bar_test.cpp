#include "components/page_title_bar.h"

#include "support/contrast.h"
#include "support/glyph_ink.h"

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

// The back arrow is one a cashier sees at a glance: the same drawing in both languages but for the way it
// points, with no frame around it, also while the pointer rests on it.
TEST(PageTitleBar, TheBackArrowIsOneLookInBothLanguages)
{
    const test::ThemeScope theme;
    // An arrow, not a mark: most of the icon's square.
    constexpr int kArrowMinWidth = 14;
    constexpr int kArrowMinHeight = 10;
    constexpr int kFrameRing = 3;
    QList<QImage> pictures;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction);
        QWidget window;
        window.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *bar = new PageTitleBar(&window, QStringLiteral("Sales"), &window);
        column->addWidget(bar);
        column->addStretch(1);
        window.resize(800, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto *back = bar->findChild<QToolButton *>(QStringLiteral("pageBack"));
        ASSERT_NE(back, nullptr);
        QTest::mouseMove(window.windowHandle(), back->mapTo(&window, back->rect().center()));
        QApplication::processEvents();
        ASSERT_TRUE(back->underMouse());
        const QImage picture = test::grabInPlace(back).convertToFormat(QImage::Format_RGB32);
        const QColor surface(test::grabInPlace(bar).pixel(bar->width() / 2, 1));
        const test::InkMap ink = test::inkOf(picture, surface);
        int framed = 0;
        for (int y = 0; y < ink.height; ++y)
            for (int x = 0; x < ink.width; ++x) {
                const bool ring =
                    x < kFrameRing || y < kFrameRing || x >= ink.width - kFrameRing || y >= ink.height - kFrameRing;
                framed += ring && ink.at(x, y) > 0.03f;
            }
        EXPECT_EQ(framed, 0) << "pixels of a frame around the arrow";
        const QRect arrow = test::inkBounds(ink);
        EXPECT_GE(arrow.width(), kArrowMinWidth);
        EXPECT_GE(arrow.height(), kArrowMinHeight);
        EXPECT_GE(test::drawnColoursIn(picture).contrast, 4.5);
        // It points back, towards the start side where the button stands: the head holds more ink than the tail.
        double leftInk = 0, rightInk = 0;
        for (int y = arrow.top(); y <= arrow.bottom(); ++y)
            for (int x = arrow.left(); x <= arrow.right(); ++x)
                (x < arrow.center().x() ? leftInk : rightInk) += ink.at(x, y);
        EXPECT_EQ(leftInk > rightInk, direction == Qt::LeftToRight);
        pictures.append(picture);
    }
    ASSERT_EQ(pictures.size(), 2);
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    const QImage mirrored = pictures[1].mirrored(true, false);
    int differing = 0;
    for (int y = 0; y < mirrored.height(); ++y)
        for (int x = 0; x < mirrored.width(); ++x) {
            const QRgb a = pictures[0].pixel(x, y), b = mirrored.pixel(x, y);
            differing += std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                   std::abs(qBlue(a) - qBlue(b))}) > 24;
        }
    EXPECT_LE(differing, mirrored.width() * mirrored.height() / 100) << "the Arabic arrow mirrors the English one";
}

} // namespace
