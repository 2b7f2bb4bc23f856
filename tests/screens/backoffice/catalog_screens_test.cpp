/*
 * Drives the products and categories list pages over a test back office and checks what their rows
 * read. Records go in through the office's collections, reach the pages through an awaited
 * pos->refresh(), and are read back from the table's model. Searches are typed into the table's
 * own search field, after which the same model holds just the matching rows.
 */
#include "screens/backoffice/categories_screen.h"
#include "screens/backoffice/products_screen.h"

#include "components/records_model.h"
#include "components/records_table.h"
#include "screens/cashier/pos_colors.h"

#include "screens/cashier/cashier_window_fixture.h"

#include <QLineEdit>

namespace tamrik {
namespace {

using test::await;

class CatalogScreensTest : public test::CashierWindowTest
{
protected:
    template <typename Screen> Screen *open()
    {
        auto *screen = new Screen(scope(), host);
        screen->setGeometry(host->rect());
        screen->show();
        return screen;
    }
    // What the table shows in one column, top to bottom.
    static QStringList column(RecordsTable *table, int index)
    {
        QStringList texts;
        const RecordsModel *model = table->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->cell(row, index).text);
        return texts;
    }
    static void search(RecordsTable *table, const QString &text) { table->searchField()->setText(text); }
    static QJsonObject product(const QString &id, const QString &sku, const QJsonValue &barcode, const QString &name)
    {
        QJsonObject p{{"id", id}, {"sku", sku}, {"name", name}, {"sellingPrice", 1500}, {"isActive", true}};
        // An undefined barcode leaves the key out, while a null one is stored as an explicit null.
        // So p2 below carries a null and p3 an empty string, which the page shows differently.
        if (!barcode.isUndefined())
            p.insert("barcode", barcode);
        return p;
    }
};

TEST(ReorderLevelText, WholeWithoutGroupingOtherwiseMoney)
{
    // The whole 1500 keeps no comma, while 1234.5 gets both a comma and two decimals. The
    // fractions used are exact in binary, so no expected text hangs on rounding.
    const QList<std::pair<double, QString>> cases{
        {1500, "1500"}, {0, "0"}, {999, "999"}, {2.5, "2.50"}, {0.25, "0.25"}, {1234.5, "1,234.50"}, {-3, "-3"}};
    for (const auto &[level, text] : cases)
        EXPECT_EQ(ProductsScreen::reorderLevelText(level), text) << level;
}

TEST_F(CatalogScreensTest, ProductRowsFollowTheCatalogAndSearchNameSkuAndBarcode)
{
    QJsonObject full = product("p1", "TEA-01", "6281", "Mint tea");
    full.insert("purchasePrice", 4.5);
    full.insert("reorderPoint", 2.5);
    full.insert("category", QJsonObject{{"id", "c1"}, {"name", "Drinks"}});
    office.setCollection(TestBackOffice::kProducts, {full, product("p2", "BAK-07", QJsonValue::Null, "Croissant"),
                                                     product("p3", "BAK-08", "", "Zaatar bread")});
    auto *screen = open<ProductsScreen>();
    RecordsTable *table = screen->table();
    EXPECT_TRUE(table->model()->rows().isEmpty()); // nothing before the first catalog

    await(pos->refresh());
    // Must hold before going on, since the first row is taken by index next.
    ASSERT_EQ(table->model()->rowCount(), 3);
    const RecordRow first = table->model()->rows().at(0);
    QStringList texts;
    for (const RecordCell &cell : first)
        texts.append(cell.text);
    EXPECT_EQ(texts, (QStringList{"TEA-01", "6281", "Mint tea", "Drinks", "4.50", "1,500.00", "2.50", "Active"}));
    EXPECT_EQ(first.at(5).color.rgba(), kSelectedOrange);
    EXPECT_EQ(first.at(7).kind, RecordCell::Kind::Pill);
    // A missing barcode is a dash, an empty one stays empty; no category is a dash.
    EXPECT_EQ(column(table, 1), (QStringList{"6281", "—", ""}));
    EXPECT_EQ(column(table, 3), (QStringList{"Drinks", "—", "—"}));

    // Case and outer spaces do not count: "bak-0" finds two SKUs and "  ZAATAR " a name. "628"
    // matches the start of barcode 6281, and blanks alone bring back all three rows.
    const QList<std::pair<QString, QStringList>> searches{{"bak-0", {"BAK-07", "BAK-08"}},
                                                          {"  ZAATAR ", {"BAK-08"}},
                                                          {"628", {"TEA-01"}},
                                                          {"   ", {"TEA-01", "BAK-07", "BAK-08"}},
                                                          {"nothing", {}}};
    for (const auto &[text, skus] : searches) {
        search(table, text);
        EXPECT_EQ(column(table, 0), skus) << text.toStdString();
    }

    // A refresh while the page is open shows at once, the search still applied.
    search(table, "bak");
    // Only the SKU of the new product contains "bak", as its name is Bagel; the row shows because
    // the search runs over the new catalog too.
    office.setCollection(TestBackOffice::kProducts, {product("p4", "BAK-09", "1", "Bagel")});
    await(pos->refresh());
    EXPECT_EQ(column(table, 0), QStringList{"BAK-09"});
}

TEST_F(CatalogScreensTest, CategoriesReadNoParentAndActive)
{
    // The catalog is loaded before the page opens, the reverse of the products test, so the page
    // has to fill itself from what is already there.
    await(pos->refresh());
    auto *screen = open<CategoriesScreen>();
    RecordsTable *table = screen->table();
    const int count = int(office.collection(TestBackOffice::kCategories).size());
    ASSERT_EQ(table->model()->rowCount(), count);
    // Builds a list of count equal texts, so one comparison covers each row of the column.
    EXPECT_EQ(column(table, 1), QStringList(count, QStringLiteral("No parent category")));
    EXPECT_EQ(column(table, 2), QStringList(count, QStringLiteral("Active")));
    search(table, "BAKE");
    EXPECT_EQ(column(table, 0), QStringList{"Bakery"});
}

} // namespace
} // namespace tamrik
