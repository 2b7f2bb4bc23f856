/*
 * Checks the stock arithmetic and the carrying over of modifier groups on plain values, without a
 * controller, service or files. Service rows become a sum per product, queued sales are then taken
 * off that sum in place, and groups already held fill the gaps in a fresh product list. Small
 * builders make the products, sales and sale items the tests need.
 */
#include "state/pos_stock.h"

#include <gtest/gtest.h>

#include <QJsonArray>

using namespace tamrik;

namespace {

Product product(const QString &id, bool tracked = true)
{
    Product p;
    p.id = id;
    p.trackInventory = tracked;
    return p;
}

// The branch serves as the sale's id too, so two sales built for one branch would share an id.
PendingSale sale(const QString &branch, const QJsonArray &items)
{
    PendingSale p;
    p.id = branch;
    p.payload = QJsonObject{{QStringLiteral("warehouseId"), branch}, {QStringLiteral("items"), items}};
    return p;
}

QJsonObject item(const QJsonValue &id, const QJsonValue &qty)
{
    return QJsonObject{{QStringLiteral("productId"), id}, {QStringLiteral("quantity"), qty}};
}

} // namespace

TEST(PosStock, RowsAreSummedPerProduct)
{
    const QList<QJsonObject> rows = {
        {{QStringLiteral("productId"), QStringLiteral("a")}, {QStringLiteral("currentQuantity"), 3}},
        {{QStringLiteral("productId"), QStringLiteral("a")}, {QStringLiteral("currentQuantity"), QStringLiteral("2")}},
        {{QStringLiteral("productId"), 7}, {QStringLiteral("currentQuantity"), 1.5}},
        {{QStringLiteral("productId"), QStringLiteral("b")}},
        {{QStringLiteral("currentQuantity"), 9}},
    };
    // 3 and the text "2" make 5 for a, and the numeric id 7 becomes the key "7". b has no quantity
    // but still gets an entry of 0, while the 9 without a product is dropped.
    const QHash<QString, double> stock = sumStockRows(rows);
    EXPECT_EQ(stock,
              (QHash<QString, double>{{QStringLiteral("a"), 5}, {QStringLiteral("7"), 1.5}, {QStringLiteral("b"), 0}}));
}

TEST(PosStock, OnlyQueuedSalesOfTheBranchLowerItsStock)
{
    QHash<QString, double> stock{{QStringLiteral("a"), 5}, {QStringLiteral("untracked"), 5}};
    const QList<Product> products = {product(QStringLiteral("a")), product(QStringLiteral("untracked"), false),
                                     product(QStringLiteral("nostock"))};
    const QList<PendingSale> queue = {
        sale(QStringLiteral("main"), {item(QStringLiteral("a"), 2), item(QStringLiteral("untracked"), 1),
                                      item(QStringLiteral("nostock"), 1), QStringLiteral("junk")}),
        sale(QStringLiteral("north"), {item(QStringLiteral("a"), 4)}),
    };
    // a goes from 5 to 3, as the 4 units at north do not count. untracked stays at 5, nostock gets
    // no entry instead of -1, and the item that is no object is skipped.
    subtractQueuedSales(stock, queue, products, QStringLiteral("main"));
    EXPECT_EQ(stock, (QHash<QString, double>{{QStringLiteral("a"), 3}, {QStringLiteral("untracked"), 5}}));
}

TEST(PosStock, HeldModifierGroupsCarryOverOnlyIntoEmptyLists)
{
    Product held = product(QStringLiteral("a"));
    held.modifierGroups = {ModifierGroup{}};
    held.modifierGroups[0].id = QStringLiteral("old");
    Product otherHeld = product(QStringLiteral("b"));
    otherHeld.modifierGroups = held.modifierGroups;
    QList<Product> fresh = {product(QStringLiteral("a")), product(QStringLiteral("b")), product(QStringLiteral("c"))};
    fresh[1].modifierGroups = {ModifierGroup{}};
    fresh[1].modifierGroups[0].id = QStringLiteral("new");
    // a is empty and takes the old group, b keeps its new one, and c has nothing held to take.
    carryModifierGroups({held, otherHeld}, fresh);
    EXPECT_EQ(fresh[0].modifierGroups.first().id, QStringLiteral("old"));
    EXPECT_EQ(fresh[1].modifierGroups.first().id, QStringLiteral("new"));
    EXPECT_TRUE(fresh[2].modifierGroups.isEmpty());
}
