/*
 * Checks how the inventory page turns stock records into table rows, and how it loads and searches
 * them. The first two tests hand records straight to _row() and isLow(), so they need an open page
 * but no particular served data. The other two go through the fake back office: they set a
 * collection or a fault, open the page, wait for loading() to end and read the table's model. The
 * cells of a row are product, branch, location, current, reserved, damaged, available and state,
 * and the tests address them by that position.
 */
#include "screens/backoffice/inventory_screen.h"

#include "components/records_model.h"
#include "components/records_table.h"
#include "screens/cashier/pos_colors.h"

#include "screens/cashier/cashier_window_fixture.h"

#include <QLineEdit>

namespace tamrik {
namespace {

class InventoryScreenTest : public test::CashierWindowTest
{
protected:
    QPointer<InventoryScreen> screen;

    void TearDown() override
    {
        delete screen;
        test::CashierWindowTest::TearDown();
    }
    // Does not delete an earlier page, so a test calls it once.
    InventoryScreen *open()
    {
        screen = new InventoryScreen(scope(), host);
        screen->setGeometry(host->rect());
        screen->show();
        return screen;
    }
    // Drops colour and kind, so whole rows can be compared as plain lists of texts.
    static QStringList texts(const RecordRow &row)
    {
        QStringList out;
        for (const RecordCell &cell : row)
            out.append(cell.text);
        return out;
    }
};

TEST_F(InventoryScreenTest, LowStockAndQuantities)
{
    struct Case {
        const char *name;
        QJsonObject stock;
        QString available;
        bool low;
    };
    // An undefined reorder point leaves the key out of the product; the quantities go in as they
    // are given.
    const auto row = [](const QJsonValue &current, const QJsonValue &reserved, const QJsonValue &damaged,
                        const QJsonValue &reorderPoint) {
        QJsonObject product{{"name", "Tea"}, {"sku", "T1"}};
        if (!reorderPoint.isUndefined())
            product.insert("reorderPoint", reorderPoint);
        return QJsonObject{{"product", product},
                           {"currentQuantity", current},
                           {"reservedQuantity", reserved},
                           {"damagedQuantity", damaged}};
    };
    // Available is current less reserved less damaged, and low means it is at or below the reorder
    // point, taken as 0 when there is none. So 10 - 3 - 2 = 5 is low at 5 but not at 4, and 1 - 2
    // - 1.5 = -2.5 is not low at -10. Digit texts count as numbers, spaces around them included;
    // other values count as 0. Whole amounts have no decimals and no thousands separator.
    const QList<Case> cases{
        {"equal to the reorder point", row(10, 3, 2, 5), "5", true},
        {"one above it", row(10, 3, 2, 4), "5", false},
        {"nothing without a reorder point", row(0, QJsonValue::Undefined, QJsonValue::Undefined, QJsonValue::Undefined), "0", true},
        {"some without a reorder point", row(0.5, 0, 0, QJsonValue::Undefined), "0.50", false},
        {"negative", row(1, 2, 1.5, -10), "-2.50", false},
        {"negative against zero", row(1, 2, 0, QJsonValue::Undefined), "-1", true},
        {"digit texts", row("10", "3", " 2 ", "5"), "5", true},
        {"garbage counts as nothing", row("ten", true, QJsonObject{}, "x"), "0", true},
        {"whole above a thousand", row(1500, 0, 0, 5), "1500", false},
    };
    open();
    for (const Case &c : cases) {
        const RecordRow cells = screen->_row(c.stock);
        ASSERT_EQ(cells.size(), 8) << c.name;
        EXPECT_EQ(cells.at(6).text, c.available) << c.name;
        EXPECT_EQ(cells.at(6).color.rgba(), c.low ? kAlertRed : kSuccessGreen) << c.name;
        EXPECT_EQ(cells.at(7).text, c.low ? QStringLiteral("Low") : QStringLiteral("In stock")) << c.name;
        // isLow() is asked separately, so it can't drift from the colour and word that _row()
        // chooses.
        EXPECT_EQ(InventoryScreen::isLow(c.stock), c.low) << c.name;
    }
    // Positions 3 to 5 are the raw quantities. A fraction is rounded to two decimals, so 0.126
    // reads 0.13, while the whole 1 stays "1".
    EXPECT_EQ(texts(screen->_row(row(2.5, 1, 0.126, 0))).mid(3, 3), (QStringList{"2.50", "1", "0.13"}));
}

TEST_F(InventoryScreenTest, RowsWithoutProductBranchOrLocationReadAsEmpty)
{
    open();
    // An empty record counts as 0 available against a reorder point of 0, hence "Low". The
    // brackets stay even without a SKU.
    EXPECT_EQ(texts(screen->_row({})), (QStringList{"— ()", "—", "—", "0", "0", "0", "0", "Low"}));
    const RecordRow full = screen->_row(QJsonObject{{"product", QJsonObject{{"name", "Tea"}, {"sku", "T1"}}},
                                                    {"warehouse", QJsonObject{{"name", "North"}}},
                                                    {"location", QJsonObject{{"code", "A-01"}}},
                                                    {"currentQuantity", 9}});
    EXPECT_EQ(texts(full).mid(0, 3), (QStringList{"Tea (T1)", "North", "A-01"}));
    // A location code gets an outline; an empty code falls back to plain grey text, as the last
    // two checks show.
    EXPECT_EQ(full.at(2).kind, RecordCell::Kind::Outlined);
    const RecordRow noSku =
        screen->_row(QJsonObject{{"product", QJsonObject{{"name", "Tea"}}}, {"location", QJsonObject{{"code", ""}}}});
    EXPECT_EQ(noSku.at(0).text, QStringLiteral("Tea ()"));
    EXPECT_EQ(noSku.at(2).kind, RecordCell::Kind::Text);
    EXPECT_EQ(noSku.at(2).color.rgba(), kSecondaryGrey);
}

TEST_F(InventoryScreenTest, ReadsEveryPageOnceAndSearchesNameAndSku)
{
    QJsonArray rows;
    // Each row's quantity equals its index, so a row can be checked by its number. Only the last
    // row has the other product.
    for (int i = 0; i < 130; ++i)
        rows.append(QJsonObject{{"id", QStringLiteral("s%1").arg(i)},
                                {"productId", i == 129 ? "prd-003" : "prd-001"},
                                {"warehouseId", "wh-north"},
                                {"currentQuantity", i},
                                {"reorderPoint", 5}});
    office.setCollection(TestBackOffice::kInventory, rows);
    // The end of the list has to be found without paging details in the answers.
    office.setPagingMeta(false);
    // Holding back just the first answer leaves time to see loading() true after open().
    office.setFault("GET", QStringLiteral("/inventory"), BackOfficeFault::delayed(100).only(1));
    open();
    EXPECT_TRUE(screen->loading());
    ASSERT_TRUE(test::waitUntil([&] { return !screen->loading(); }, test::kSlowMachineMs));
    RecordsTable *table = screen->table();
    ASSERT_EQ(table->model()->rowCount(), 130);
    // The 130 rows take two reads. A third would mean the end went unnoticed, and a first page
    // read twice would show in the row count.
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/inventory")), 2);
    // The route names the product and branch: what the service sends.
    EXPECT_EQ(texts(table->model()->rows().at(129)).mid(0, 2), (QStringList{"شاي بالنعناع (DRK-003)", "North branch"}));
    // Quantities 5 and 6 lie on either side of the limit: 5 is at the reorder point and low, 6 is
    // above it.
    EXPECT_EQ(table->model()->rows().at(5).at(7).text, QStringLiteral("Low"));
    EXPECT_EQ(table->model()->rows().at(6).at(7).text, QStringLiteral("In stock"));

    // The SKU is written DRK-003, so this also shows that case is ignored. One row has that
    // product.
    table->searchField()->setText(QStringLiteral("drk-003"));
    EXPECT_EQ(table->model()->rowCount(), 1);
    // The new text replaces the first search instead of narrowing it, and finds the 129 rows of
    // the other product.
    table->searchField()->setText(QStringLiteral("عربية"));
    EXPECT_EQ(table->model()->rowCount(), 129);
}

TEST_F(InventoryScreenTest, AFailedReadShowsItsErrorInTheTable)
{
    office.setFault("GET", QStringLiteral("/inventory"),
                    BackOfficeFault::withStatus(500, R"({"message":"Exception: stock offline"})"));
    open();
    ASSERT_TRUE(test::waitUntil([&] { return !screen->loading(); }, test::kSlowMachineMs));
    // The error stands in the table's body in place of rows, and keeps the "Exception:" prefix
    // that the server sent.
    EXPECT_TRUE(screen->table()->model()->rows().isEmpty());
    EXPECT_EQ(screen->table()->currentBody(), screen->table()->messageLabel());
    EXPECT_EQ(screen->table()->messageLabel()->text(), QStringLiteral("Loading failed\nException: stock offline"));
}

} // namespace
} // namespace tamrik
