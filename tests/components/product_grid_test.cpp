#include "components/product_grid.h"
#include "support/ui_helpers.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

QList<Product> catalog(int n)
{
    QList<Product> products;
    for (int i = 0; i < n; ++i) {
        Product p;
        p.id = QStringLiteral("p%1").arg(i);
        p.name = QStringLiteral("منتج %1").arg(i);
        p.sellingPrice = 1234.5 + i;
        products.append(p);
    }
    return products;
}

struct Grid {
    QWidget window;
    ProductGrid *grid;
    QStringList tapped;
    explicit Grid(int width, Qt::LayoutDirection direction = Qt::RightToLeft)
    {
        window.setLayoutDirection(direction);
        grid = new ProductGrid(
            {}, [this](const Product &p) { tapped.append(p.id); },
            [](const Product &p) { return p.id == QStringLiteral("p1"); }, &window);
        window.resize(width, 700);
        grid->setGeometry(window.rect());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget *card(const QString &id) { return grid->findChild<QWidget *>(QStringLiteral("productCard_") + id); }
};

} // namespace

TEST(ProductGrid, ColumnsFollowTheWidthAndOnlyVisibleCardsExist)
{
    Grid g(1001);
    g.grid->setProducts(catalog(5000));
    EXPECT_EQ(g.grid->property("columnCount").toInt(), 6); // ceil(1001 / 200)
    int cards = 0;
    for (QWidget *w : g.grid->findChildren<QWidget *>())
        cards += w->objectName().startsWith(QStringLiteral("productCard_")) && w->isVisible();
    EXPECT_LE(cards, 6 * 5);
    ASSERT_TRUE(g.card(QStringLiteral("p0")));
    EXPECT_EQ(g.card(QStringLiteral("p0"))->findChild<QLabel *>(QStringLiteral("productPrice"))->text(),
              QStringLiteral("1,234.50 ر.س"));
    EXPECT_EQ(g.card(QStringLiteral("p0"))->height(), kTileHeight);

    g.grid->verticalScrollBar()->setValue(g.grid->verticalScrollBar()->maximum());
    EXPECT_FALSE(g.card(QStringLiteral("p0")));
    EXPECT_TRUE(g.card(QStringLiteral("p4999")));
}

TEST(ProductGrid, SoldOutCardsAreDimmedWithTheBadgeTopRightInBothDirections)
{
    for (Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        Grid g(800, direction);
        g.grid->setProducts(catalog(3));
        QWidget *out = g.card(QStringLiteral("p1"));
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->property("soldOut").toBool());
        EXPECT_FALSE(g.card(QStringLiteral("p0"))->property("soldOut").toBool());
        auto *badge = out->findChild<QLabel *>(QStringLiteral("outBadge"));
        ASSERT_TRUE(badge && badge->isVisible());
        EXPECT_GT(badge->geometry().center().x(), out->width() / 2);
        EXPECT_LT(badge->geometry().top(), out->height() / 4);
        EXPECT_FALSE(g.card(QStringLiteral("p0"))->findChild<QLabel *>(QStringLiteral("outBadge"))->isVisible());
        // The first card stands at the start of the reading direction.
        const int firstX = g.card(QStringLiteral("p0"))->x();
        const int secondX = out->x();
        EXPECT_EQ(firstX > secondX, direction == Qt::RightToLeft);

        test::clickWidget(out); // a sold-out card still reports its tap
        EXPECT_EQ(g.tapped, QStringList{QStringLiteral("p1")});
    }
}

TEST(ProductGrid, EmptyShowsNoResults)
{
    Grid g(800);
    g.grid->setProducts({});
    auto *none = g.grid->findChild<QLabel *>(QStringLiteral("noResults"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), QStringLiteral("لا نتائج"));
    g.grid->setProducts(catalog(1));
    EXPECT_FALSE(none->isVisible());
}
