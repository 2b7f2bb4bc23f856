// A supermarket-sized catalog made up from a few Arabic words, for the demo and the benchmarks.
#include "test_back_office.h"

#include <QStringList>

namespace tamrik {

// Adds count products under one new category, with one wh-main stock row for each, to what the
// collections already hold. All values are computed from i, so the same count gives the same
// catalog. Numbering starts at 1 on each call, so ids are unique only within one call.
void TestBackOffice::addBulkProducts(int count)
{
    // Leaves before the category is added, so a count of zero or less changes nothing.
    if (count <= 0)
        return;
    static const QStringList kGoods{
        QStringLiteral("أرز"),  QStringLiteral("سكر"),    QStringLiteral("حليب"), QStringLiteral("شاي"),
        QStringLiteral("قهوة"), QStringLiteral("زيت"),    QStringLiteral("عصير"), QStringLiteral("خبز"),
        QStringLiteral("جبن"),  QStringLiteral("تمر"),    QStringLiteral("عسل"),  QStringLiteral("ماء"),
        QStringLiteral("دقيق"), QStringLiteral("بسكويت"), QStringLiteral("لبن"),  QStringLiteral("معكرونة")};
    static const QStringList kKinds{QStringLiteral("بسمتي"),      QStringLiteral("أبيض"),      QStringLiteral("طازج"),
                                    QStringLiteral("كامل الدسم"), QStringLiteral("أخضر"),      QStringLiteral("عربي"),
                                    QStringLiteral("بلدي"),       QStringLiteral("مجمد"),      QStringLiteral("عضوي"),
                                    QStringLiteral("فاخر"),       QStringLiteral("قليل الدسم")};
    static const QStringList kSizes{QStringLiteral("٢٥٠ غ"), QStringLiteral("٥٠٠ غ"), QStringLiteral("١ كجم"),
                                    QStringLiteral("٢ كجم"), QStringLiteral("١ لتر"), QStringLiteral("عبوة")};
    const QJsonObject category{{QStringLiteral("id"), QStringLiteral("cat-bulk")},
                               {QStringLiteral("name"), QStringLiteral("بقالة")}};
    QJsonArray categories = _collections.value(kCategories);
    categories.append(category);
    _collections.insert(kCategories, categories);

    // The loop fills local copies. The office sees the new rows only when both arrays are put back
    // at the end.
    QJsonArray products = _collections.value(kProducts);
    QJsonArray stock = _collections.value(kInventory);
    for (int i = 1; i <= count; ++i) {
        const QString id = QStringLiteral("bulk-%1").arg(i);
        const QString sku = QStringLiteral("BLK-%1").arg(i, 6, 10, QLatin1Char('0'));
        // The three lists advance at different speeds, so neighbours differ: i = 22 takes goods 22
        // % 16 = 6, kind 22 / 7 % 11 = 3 and size 22 / 3 % 6 = 1. Combinations do repeat in a
        // large catalog, and the number at the end keeps names distinct.
        const QString name = kGoods.at(i % kGoods.size()) + QLatin1Char(' ') + kKinds.at(i / 7 % kKinds.size()) +
                             QLatin1Char(' ') + kSizes.at(i / 3 % kSizes.size()) + QStringLiteral(" ") +
                             QString::number(i);
        // The remainder runs from 0 to 3999, so prices lie between 1.00 and 40.99: i = 200 gives
        // 7400 % 4000 = 3400 and a price of 35.00.
        const double price = 1 + (i * 37 % 4000) / 100.0;
        // The barcode is 629 and i padded to ten digits, 13 in total: 42 becomes 6290000000042.
        products.append(
            QJsonObject{{QStringLiteral("id"), id},
                        {QStringLiteral("sku"), sku},
                        {QStringLiteral("barcode"), QStringLiteral("629%1").arg(i, 10, 10, QLatin1Char('0'))},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("categoryId"), QStringLiteral("cat-bulk")},
                        {QStringLiteral("category"), category},
                        {QStringLiteral("unit"), QStringLiteral("قطعة")},
                        {QStringLiteral("sellingPrice"), price},
                        {QStringLiteral("purchasePrice"), price / 2},
                        {QStringLiteral("taxRate"), 15},
                        {QStringLiteral("reorderPoint"), 5},
                        {QStringLiteral("hasImage"), false},
                        {QStringLiteral("isActive"), true},
                        {QStringLiteral("trackInventory"), true},
                        {QStringLiteral("updatedAt"), QStringLiteral("2026-01-10T08:00:00.000Z")},
                        {QStringLiteral("hasModifiers"), false}});
        // Every fiftieth product is out of stock. The others hold 101 to 499, well above the
        // reorder point of 5.
        stock.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("stk-bulk-%1").arg(i)},
                                 {QStringLiteral("productId"), id},
                                 {QStringLiteral("warehouseId"), QStringLiteral("wh-main")},
                                 {QStringLiteral("currentQuantity"), i % 50 == 0 ? 0 : 100 + i % 400},
                                 {QStringLiteral("reorderPoint"), 5}});
    }
    _collections.insert(kProducts, products);
    _collections.insert(kInventory, stock);
}

} // namespace tamrik
