#include "components/product_grid.h"
#include "core/money.h"
#include "core/screen_text.h"
#include "support/ui_helpers.h"

#include "engine/waits.h"
#include "support/contrast.h"
#include "support/png_bytes.h"
#include "support/scroll_bar_place.h"
#include "support/wait.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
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

// A red picture for every product, served a little later, as the service would.
QCoro::Task<QByteArray> redPicture(const QString &, const std::optional<QString> &)
{
    const QByteArray bytes = test::pngBytes(Qt::red);
    co_await sleepFor(std::chrono::milliseconds(20));
    co_return bytes;
}

struct Grid {
    QWidget window;
    ProductGrid *grid;
    QStringList tapped;
    QString soldOut = QStringLiteral("p1");
    explicit Grid(int width, Qt::LayoutDirection direction = Qt::RightToLeft, ProductImageFetch fetch = {})
    {
        window.setLayoutDirection(direction);
        grid = new ProductGrid(
            std::move(fetch), [this](const Product &p) { tapped.append(p.id); },
            [this](const Product &p) { return p.id == soldOut; }, &window);
        window.resize(width, 700);
        grid->setGeometry(window.rect());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget *card(const QString &id) { return grid->findChild<QWidget *>(QStringLiteral("productCard_") + id); }
    // The card as the grid paints it now.
    QImage shot(const QString &id)
    {
        QWidget *c = card(id);
        return c ? grid->viewport()->grab(c->geometry()).toImage() : QImage();
    }
};

// Pixels unlike the card's white in a band of rows, in the first and in the last third of the card.
std::pair<int, int> inkAtTheEnds(const QImage &card, int top, int bottom)
{
    int left = 0, right = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < card.width() / 3; ++x) {
            left += qGray(card.pixel(x + 4, y)) < 200;
            right += qGray(card.pixel(card.width() - 5 - x, y)) < 200;
        }
    }
    return {left, right};
}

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
    // A screen reader hears the name and the price the card shows.
    EXPECT_EQ(test::withoutBidiMarks(g.card(QStringLiteral("p0"))->accessibleName()),
              QStringLiteral("منتج 0, 1,234.50 ر.س"));
    EXPECT_EQ(g.card(QStringLiteral("p0"))->height(), kTileHeight);

    g.grid->verticalScrollBar()->setValue(g.grid->verticalScrollBar()->maximum());
    EXPECT_FALSE(g.card(QStringLiteral("p0")));
    EXPECT_TRUE(g.card(QStringLiteral("p4999")));
}

TEST(ProductGrid, TheBarShowsAtTheEndSideOnlyWhenTheCardsScroll)
{
    // Five columns of 200 px cards; three rows fit in 700 px, four do not.
    for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        for (const int products : {15, 16}) {
            SCOPED_TRACE(testing::Message() << direction << " " << products);
            Grid g(1000, direction);
            g.grid->setProducts(catalog(products));
            QApplication::processEvents();
            const QString side = direction == Qt::RightToLeft ? QStringLiteral("left") : QStringLiteral("right");
            EXPECT_EQ(test::verticalBarPlace(g.grid), products == 16 ? side : QStringLiteral("none"));
        }
    }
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

TEST(ProductGrid, ACardIsDrawnAgainWhenItsStockMarkOrItsPictureChanges)
{
    Grid g(800, Qt::RightToLeft, redPicture);
    QList<Product> products = catalog(2);
    products[0].hasImage = true;
    // A stamp of its own: the shared picture cache remembers the other tests' "p0" as having no picture.
    products[0].updatedAt = QStringLiteral("2026-02-01T08:00:00Z");
    g.grid->setProducts(products);
    const QPoint corner(12, 12); // inside the picture box, clear of the picture itself
    EXPECT_EQ(g.shot(QStringLiteral("p0")).pixelColor(corner), QColor(0xFF, 0xF7, 0xED));

    g.soldOut = QStringLiteral("p0");
    g.grid->setProducts(products);
    const QColor dimmed = g.shot(QStringLiteral("p0")).pixelColor(corner);
    EXPECT_GT(dimmed.green(), 0xF7); // faded towards the grid's white
    EXPECT_GT(dimmed.blue(), 0xED);

    g.soldOut.clear();
    g.grid->setProducts(products);
    ASSERT_TRUE(test::waitUntil([&] {
        const QImage card = g.shot(QStringLiteral("p0"));
        return card.pixelColor(card.width() / 2, 40) == QColor(Qt::red);
    }));
    // The product without a picture keeps its box.
    EXPECT_EQ(g.shot(QStringLiteral("p1")).pixelColor(corner), QColor(0xFF, 0xF7, 0xED));
}

TEST(ProductGrid, NameAndPriceStandAtTheStartOfTheReadingDirection)
{
    for (Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        Grid g(800, direction);
        g.grid->setProducts(catalog(1));
        const QImage card = g.shot(QStringLiteral("p0"));
        ASSERT_FALSE(card.isNull());
        // Below the picture box: the name, then the price.
        const auto [left, right] = inkAtTheEnds(card, card.height() / 2 + 20, card.height() - 8);
        const int start = direction == Qt::RightToLeft ? right : left;
        const int end = direction == Qt::RightToLeft ? left : right;
        EXPECT_GT(start, 20) << int(direction);
        EXPECT_EQ(end, 0) << int(direction);
    }
}

// Under the program's style sheet, which gives every polished widget its own font.
TEST(ProductGrid, NamesAreBoldInTheProgramsTheme)
{
    const test::ThemeScope theme;
    Grid g(800);
    g.grid->setProducts(catalog(1));
    const QImage card = g.shot(QStringLiteral("p0"));
    ASSERT_FALSE(card.isNull());
    // Dark pixels below the picture box: the name's, not the orange price's.
    const int top = card.height() / 2 + 20;
    const auto ink = [&](const QImage &image) {
        int dark = 0;
        for (int y = top; y < image.height() - 4; ++y)
            for (int x = 4; x < image.width() - 4; ++x)
                dark += qGray(image.pixel(x, y)) < 100;
        return dark;
    };
    // The name alone in the card's font, regular and bold.
    const auto drawn = [&](bool bold) {
        QImage image(card.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QFont font = g.card(QStringLiteral("p0"))->font();
        font.setBold(bold);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(8, top, image.width() - 16, image.height() - top), Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("منتج 0"));
        return ink(image);
    };
    const int regular = drawn(false), bold = drawn(true);
    ASSERT_GT(bold, regular + regular / 10);
    EXPECT_GT(ink(card), (regular + bold) / 2) << regular << " " << bold;
}

TEST(ProductGrid, AHugeProductNameIsCutBeforeTheCardMeasuresIt)
{
    Grid g(800);
    QList<Product> products = catalog(1);
    const QString start = QStringLiteral("قهوة ");
    products[0].name = start + QString(1'000'000, QChar(u'ب'));
    g.grid->setProducts(products);
    QWidget *card = g.card(QStringLiteral("p0"));
    ASSERT_TRUE(card);
    // The name the card carries (and draws) is its beginning; the price still follows it.
    const QString name = card->accessibleName();
    EXPECT_TRUE(name.startsWith(start));
    EXPECT_LE(name.size(), kScreenTextLimit + 40);
    EXPECT_TRUE(test::withoutBidiMarks(name).endsWith(formatMoneyWithCurrency(1234.5)));
}
