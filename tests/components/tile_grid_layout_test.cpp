#include "components/tile_grid_layout.h"

#include <QApplication>
#include <QHash>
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

// A grid given its whole list at once, as the kitchen's tiles are after every poll: kept tiles keep their items,
// new ones join and show under a shown grid, left-out ones go, each tile is placed once and in the given order,
// and a list that changed nothing lays nothing out again.
TEST(TileGridLayout, SetWidgetsHoldsExactlyTheListInItsOrder)
{
    QWidget page;
    auto *grid = new TileGridLayout(300, 100, 10, &page);
    QList<QWidget *> tiles;
    for (int i = 0; i < 6; ++i) {
        tiles.append(new QWidget(&page));
        grid->addWidget(tiles.last());
    }
    page.resize(900, 600); // three columns
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QApplication::processEvents();
    QHash<QWidget *, QLayoutItem *> items;
    for (int i = 0; i < grid->count(); ++i)
        items.insert(grid->itemAt(i)->widget(), grid->itemAt(i));
    int arranged = 0;
    QObject::connect(grid, &TileGridLayout::arranged, [&] { ++arranged; });

    auto *added = new QWidget(&page);
    // Tiles 0, 2 and 4 go; the new one stands between the kept ones, one of which is named twice.
    const QList<QWidget *> order{tiles[5], added, tiles[3], tiles[1], tiles[3]};
    grid->setWidgets(order);
    const QList<QWidget *> expected{tiles[5], added, tiles[3], tiles[1]};
    ASSERT_EQ(grid->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(grid->itemAt(i)->widget(), expected[i]) << i;
        if (expected[i] != added)
            EXPECT_EQ(grid->itemAt(i), items.value(expected[i])) << i << ": a kept tile got a new item";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return added->isVisible(); }));
    QApplication::processEvents();
    EXPECT_GT(arranged, 0);
    // In reading order, one cell each: the first row holds three tiles, the fourth starts the second row.
    EXPECT_EQ(tiles[5]->y(), added->y());
    EXPECT_LT(tiles[5]->x(), added->x());
    EXPECT_LT(added->x(), tiles[3]->x());
    EXPECT_GT(tiles[1]->y(), tiles[3]->y());
    EXPECT_EQ(tiles[1]->x(), tiles[5]->x());

    const int before = arranged;
    grid->setWidgets(expected);
    QApplication::processEvents();
    EXPECT_EQ(arranged, before) << "an unchanged list laid the grid out again";
}

} // namespace
