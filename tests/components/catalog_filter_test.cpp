/*
 * Checks the catalog search in two ways: against a slow but obvious scan of every product, and
 * against short lists worked out by hand. A filter is given a catalog with setProducts, then the
 * sold-out marks with markSoldOut and a stock revision, and visible() answers with positions in
 * that catalog, products in stock first. The last test covers when marks are kept and when they
 * are made anew. The order matters: marks belong to the catalog set before them.
 */
#include "components/catalog_filter.h"
#include "core/arabic_digits.h"

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

// id and sku are read as Latin-1, so Arabic text belongs in the name. A barcode or category left
// out stays nullopt, which is not the same as an empty string.
Product product(const char *id, const QString &name, const char *sku, std::optional<QString> barcode = {},
                std::optional<QString> category = {})
{
    Product p;
    p.id = QString::fromLatin1(id);
    p.name = name;
    p.sku = QString::fromLatin1(sku);
    p.barcode = barcode;
    p.categoryId = category;
    return p;
}

// Positions count in the filter's current products(), so they must be turned into ids before
// another catalog is set.
QStringList ids(const CatalogFilter &filter, const QList<qsizetype> &positions)
{
    QStringList out;
    for (const qsizetype i : positions)
        out.append(filter.products().at(i).id);
    return out;
}

// The plain answer: every product in turn, the folded query looked for in each field on its own.
QStringList scanned(const QList<Product> &products, const std::function<bool(const Product &)> &soldOut,
                    const std::optional<QString> &category, const QString &query)
{
    // Folds the query as the fields are folded, then trims it, so a query of blanks ends up empty
    // and matches every product.
    const QString q = foldArabic(query).trimmed();
    QStringList inStock, out;
    for (const Product &p : products) {
        // A product without a category never equals a requested one, so it shows up only when no
        // category is asked for.
        if (category && p.categoryId != category)
            continue;
        // Each field is searched alone, so a match cannot run from the end of the name into the
        // SKU. A missing barcode counts as empty text, which holds no query that has characters.
        const bool found = q.isEmpty() || foldArabic(p.name).contains(q) || foldArabic(p.sku).contains(q) ||
                           foldArabic(p.barcode.value_or(QString())).contains(q);
        if (found)
            (soldOut(p) ? out : inStock).append(p.id);
    }
    // Both lists were filled in catalog order, so products keep their order within the stocked and
    // the sold-out group.
    return inStock + out;
}

// Everything is derived from i, not from the position in the list, so shelves with overlapping
// ranges share identical products: shelf(60, 0) and shelf(45, 30) both hold p30 to p59.
QList<Product> shelf(int count, int offset)
{
    const QStringList names{QStringLiteral("أرز بسمتي"),  QStringLiteral("إبريق شاي"),  QStringLiteral("آيس كريم"),
                            QStringLiteral("مُعَلَّبات"),     QStringLiteral("قهوة عربية"), QStringLiteral("شاي أخضر"),
                            QStringLiteral("Green Tea"),  QStringLiteral("TEA cake"),   QStringLiteral("ماء ٥٠٠ مل"),
                            QStringLiteral("لؤلؤ البحر"), QStringLiteral("حلوى"),       QStringLiteral("شئ ما")};
    QList<Product> products;
    for (int i = offset; i < offset + count; ++i) {
        const QByteArray id = "p" + QByteArray::number(i);
        const QByteArray sku = "SKU-" + QByteArray::number(i * 7);
        // For i = 14 this gives the third name with " 14", SKU-98, barcode 6281182 and category
        // c0. Multiples of 3 get no barcode and multiples of 4 no category, so the optional fields
        // are missing in varying combinations.
        products.append(product(id.constData(), names.at(i % names.size()) + QStringLiteral(" %1").arg(i),
                                sku.constData(),
                                i % 3 ? std::optional<QString>(QStringLiteral("6281%1").arg(i * 13)) : std::nullopt,
                                i % 4 ? std::optional<QString>(QStringLiteral("c%1").arg(i % 2)) : std::nullopt));
    }
    return products;
}

} // namespace

TEST(CatalogFilter, AnswersWhatAPlainScanOfEveryProductAnswers)
{
    const auto soldOut = [](const Product &p) { return p.id.endsWith(u'5') || p.id.endsWith(u'8'); };
    // Blanks, single characters, letter forms with and without marks, both kinds of digits, Latin
    // case, parts of SKUs and barcodes, and text found nowhere. In the first catalog "628126"
    // finds p2 (628126) and p20 (6281260); "ي 3" runs across the blank before the number, as in
    // the name of p36.
    const QStringList queries{QString(),
                              QStringLiteral("   "),
                              QStringLiteral("ا"),
                              QStringLiteral("أ"),
                              QStringLiteral("ارز"),
                              QStringLiteral("أرز"),
                              QStringLiteral("إبريق"),
                              QStringLiteral("ابريق"),
                              QStringLiteral("ايس"),
                              QStringLiteral("معلبات"),
                              QStringLiteral("مُعَلَّبات"),
                              QStringLiteral("قهوه"),
                              QStringLiteral("لولو"),
                              QStringLiteral("ؤ"),
                              QStringLiteral("شي"),
                              QStringLiteral("حلوي"),
                              QStringLiteral("tea"),
                              QStringLiteral("TEA C"),
                              QStringLiteral("e"),
                              QStringLiteral("٥٠٠"),
                              QStringLiteral("500"),
                              QStringLiteral("1"),
                              QStringLiteral("١٢"),
                              QStringLiteral("sku-7"),
                              QStringLiteral("SKU-14"),
                              QStringLiteral("6281"),
                              QStringLiteral("628126"),
                              QStringLiteral("زر"),
                              QStringLiteral("x"),
                              QStringLiteral("nothing here"),
                              QStringLiteral("ي 3")};
    const std::optional<QString> categories[] = {std::nullopt, QStringLiteral("c0"), QStringLiteral("c1")};
    CatalogFilter filter;
    quint64 revision = 0;
    // A second catalog, overlapping the first, must be searched by its own keys; a third is written in
    // too many characters to pair them all.
    QList<Product> manyLetters = shelf(40, 0);
    QString letters;
    // 300 different characters in one name. No query uses them; the product still has to appear
    // for blank queries and, through its SKU W-1, for "1".
    for (char16_t c = 0x4E00; c < 0x4E00 + 300; ++c)
        letters.append(QChar(c));
    manyLetters.append(product("wide", letters, "W-1"));
    for (const QList<Product> &catalog : {shelf(60, 0), shelf(45, 30), manyLetters}) {
        // One filter goes through all the catalogs, so anything left over from the one before
        // would show as a difference from the scan.
        filter.setProducts(catalog);
        // A new revision for each catalog, given after setProducts, so that the marks are made for
        // the products now in the filter.
        filter.markSoldOut(soldOut, ++revision);
        for (const std::optional<QString> &category : categories) {
            for (const QString &q : queries)
                EXPECT_EQ(ids(filter, filter.visible(category, q)), scanned(catalog, soldOut, category, q))
                    << q.toStdString() << " in " << category.value_or(QStringLiteral("all")).toStdString() << " of "
                    << catalog.size();
        }
    }
}

TEST(CatalogFilter, FiltersByFoldedQueryAndCategoryWithSoldOutLast)
{
    CatalogFilter filter;
    filter.setProducts({
        product("a", QStringLiteral("قهوة عربية"), "SKU-100", QStringLiteral("628100"), QStringLiteral("c1")),
        product("b", QStringLiteral("Green Tea"), "SKU-200", std::nullopt, QStringLiteral("c2")),
        product("c", QStringLiteral("أرز"), "123", QStringLiteral("999"), QStringLiteral("c1")),
        product("d", QStringLiteral("Tea cake"), "SKU-300", std::nullopt, QStringLiteral("c2")),
    });
    // a and b come first in the catalog, so the order c, d, a, b can only come from these marks.
    // For "TEA", d likewise comes before b.
    filter.markSoldOut([](const Product &p) { return p.id == QStringLiteral("a") || p.id == QStringLiteral("b"); }, 1);
    struct Case {
        std::optional<QString> category;
        QString query;
        QStringList expected;
    };
    const Case cases[] = {
        {std::nullopt, QString(), {"c", "d", "a", "b"}},   // in stock first, catalog order kept
        {std::nullopt, QStringLiteral("TEA"), {"d", "b"}}, // case ignored
        {std::nullopt, QStringLiteral("١٢٣"), {"c"}},      // Arabic-Indic digits match the SKU
        {std::nullopt, QStringLiteral("  ارز "), {"c"}},   // letter forms and blanks
        {std::nullopt, QStringLiteral("6281"), {"a"}},     // barcode
        {QStringLiteral("c1"), QString(), {"c", "a"}},     {QStringLiteral("c2"), QStringLiteral("cake"), {"d"}},
        {std::nullopt, QStringLiteral("nothing"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(filter, filter.visible(c.category, c.query)), c.expected) << c.query.toStdString();
}

TEST(CatalogFilter, SoldOutMarksFollowTheRevisionAndTheCatalog)
{
    const QList<Product> catalog{product("a", QStringLiteral("قهوة"), "A"), product("b", QStringLiteral("شاي"), "B")};
    CatalogFilter filter;
    filter.setProducts(catalog);
    QString out = QStringLiteral("a");
    // Refers to out, so a later change of out changes the verdict at once. The order shown then
    // tells whether the filter asked again or kept its marks.
    const auto soldOut = [&out](const Product &p) { return p.id == out; };
    // No category and an empty query let every product through, leaving only the order to vary.
    const auto shown = [&filter] { return ids(filter, filter.visible(std::nullopt, QString())); };

    filter.markSoldOut(soldOut, 1);
    EXPECT_EQ(shown(), QStringList({"b", "a"}));
    out = QStringLiteral("b");
    filter.markSoldOut(soldOut, 1); // the same stock: the marks stand
    EXPECT_EQ(shown(), QStringList({"b", "a"}));
    // A new revision makes the filter ask again: b is now the one sold out and moves behind a.
    filter.markSoldOut(soldOut, 2);
    EXPECT_EQ(shown(), QStringList({"a", "b"}));

    filter.setProducts(catalog); // the same list again keeps everything
    filter.markSoldOut(soldOut, 2);
    EXPECT_EQ(shown(), QStringList({"a", "b"}));

    QList<Product> refreshed = catalog; // a new catalog is never judged by the old marks
    refreshed.append(product("c", QStringLiteral("حليب"), "C"));
    filter.setProducts(refreshed);
    // Nothing has been marked for this catalog yet, so all count as in stock; the old mark on b
    // would have given a, c, b.
    EXPECT_EQ(shown(), QStringList({"a", "b", "c"}));
    // The revision is still 2, but the catalog is new, so the products must be judged again: an
    // equal revision alone does not keep the marks.
    filter.markSoldOut(soldOut, 2);
    EXPECT_EQ(shown(), QStringList({"a", "c", "b"}));
}
