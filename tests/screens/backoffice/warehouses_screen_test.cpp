/*
 * Checks the warehouse cards against the catalog held by the test back office. The test fills or
 * empties the warehouse collection, awaits the controller's refresh, and then reads the live
 * widgets by object name into plain Card values. Each change needs its own refresh before the
 * widgets are read.
 */
#include "screens/backoffice/warehouses_screen.h"

#include "screens/cashier/cashier_window_fixture.h"

namespace tamrik {
namespace {

using test::await;

class WarehousesScreenTest : public test::CashierWindowTest
{
protected:
    struct Card {
        QString name;
        // Empty when the card has no code label at all, which is different from a label with an
        // empty text.
        std::optional<QString> code;
        QStringList badges;
        bool operator==(const Card &) const = default;
    };
    static std::vector<Card> cards(QWidget *screen)
    {
        std::vector<Card> out;
        // Hidden children are found too, so a card left over from an earlier catalog would be
        // counted.
        for (QWidget *card : screen->findChildren<QWidget *>(QStringLiteral("warehouseCard"))) {
            Card c{card->findChild<QLabel *>(QStringLiteral("warehouseName"))->text(), std::nullopt, {}};
            if (auto *code = card->findChild<QLabel *>(QStringLiteral("warehouseCode")))
                c.code = code->text();
            for (QLabel *badge : card->findChildren<QLabel *>(QStringLiteral("tintedBadge")))
                c.badges.append(badge->text());
            out.push_back(c);
        }
        return out;
    }
};

TEST_F(WarehousesScreenTest, CardsFollowTheCatalogAndAnEmptyOneSaysSo)
{
    auto *screen = new WarehousesScreen(scope(), host);
    screen->setGeometry(host->rect());
    screen->show();
    // Before the first catalog: nothing to show.
    EXPECT_EQ(named<QLabel>(QStringLiteral("warehousesEmpty"))->text(), QStringLiteral("No branches"));
    EXPECT_TRUE(named<QLabel>(QStringLiteral("warehousesEmpty"))->isVisible());

    // w2 has an empty code and the string "true" where w1 has a boolean; w3 lacks both keys. Both
    // end as a plain Active card without a code label.
    office.setCollection(TestBackOffice::kWarehouses,
                         {QJsonObject{{"id", "w1"}, {"name", "Main"}, {"code", "MAIN"}, {"isDefault", true}},
                          QJsonObject{{"id", "w2"}, {"name", "North"}, {"code", ""}, {"isDefault", "true"}},
                          QJsonObject{{"id", "w3"}, {"name", "Souq"}}});
    await(pos->refresh());
    const std::vector<Card> expected{{"Main", QStringLiteral("MAIN"), {"Active", "Default branch"}},
                                     {"North", std::nullopt, {"Active"}},
                                     {"Souq", std::nullopt, {"Active"}}};
    EXPECT_EQ(cards(screen), expected);

    office.setCollection(TestBackOffice::kWarehouses, {});
    await(pos->refresh());
    EXPECT_TRUE(cards(screen).empty());
    EXPECT_TRUE(named<QLabel>(QStringLiteral("warehousesEmpty"))->isVisible());
}

} // namespace
} // namespace tamrik
