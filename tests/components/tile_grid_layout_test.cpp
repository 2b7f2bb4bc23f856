#include "components/tile_grid_layout.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

// The kitchen's tiles and the customer-relations cards: a grid with margins keeps every tile inside them, in
// both directions, and asks for their height too.
TEST(TileGridLayout, TilesStayInsideTheMarginsInBothDirections)
{
    constexpr int kGap = 16;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction);
        QWidget page;
        page.setLayoutDirection(direction);
        auto *grid = new TileGridLayout(300, 100, kGap, &page);
        grid->setContentsMargins(kGap, kGap, kGap, kGap);
        QList<QWidget *> tiles;
        for (int i = 0; i < 5; ++i) {
            tiles.append(new QWidget(&page));
            grid->addWidget(tiles.last());
        }
        page.resize(1000, 600);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        QApplication::processEvents();
        const QRect inside = page.rect().marginsRemoved(QMargins(kGap, kGap, kGap, kGap));
        for (QWidget *tile : tiles)
            EXPECT_TRUE(inside.contains(tile->geometry()))
                << tile->geometry().x() << "," << tile->geometry().y() << " " << tile->width();
        // Four columns fill the width between the margins; the first tile stands at the start side.
        const QWidget *first = tiles.first();
        EXPECT_EQ(direction == Qt::LeftToRight ? first->geometry().left()
                                               : page.width() - 1 - first->geometry().right(),
                  kGap);
        EXPECT_EQ(first->geometry().top(), kGap);
        // Two rows of 100 with one gap between them, and the margins above and below.
        EXPECT_EQ(grid->heightForWidth(1000), 2 * 100 + kGap + 2 * kGap);
    }
}

} // namespace
