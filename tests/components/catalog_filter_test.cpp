#include "components/catalog_filter.h"

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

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

QStringList ids(const CatalogFilter &filter, const QList<qsizetype> &positions)
{
    QStringList out;
    for (const qsizetype i : positions)
        out.append(filter.products().at(i).id);
    return out;
}

} // namespace

TEST(CatalogFilter, FiltersByFoldedQueryAndCategoryWithSoldOutLast)
{
    CatalogFilter filter;
    filter.setProducts({
        product("a", QStringLiteral("قهوة عربية"), "SKU-100", QStringLiteral("628100"), QStringLiteral("c1")),
        product("b", QStringLiteral("Green Tea"), "SKU-200", std::nullopt, QStringLiteral("c2")),
        product("c", QStringLiteral("أرز"), "123", QStringLiteral("999"), QStringLiteral("c1")),
        product("d", QStringLiteral("Tea cake"), "SKU-300", std::nullopt, QStringLiteral("c2")),
    });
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
    const auto soldOut = [&out](const Product &p) { return p.id == out; };
    const auto shown = [&filter] { return ids(filter, filter.visible(std::nullopt, QString())); };

    filter.markSoldOut(soldOut, 1);
    EXPECT_EQ(shown(), QStringList({"b", "a"}));
    out = QStringLiteral("b");
    filter.markSoldOut(soldOut, 1); // the same stock: the marks stand
    EXPECT_EQ(shown(), QStringList({"b", "a"}));
    filter.markSoldOut(soldOut, 2);
    EXPECT_EQ(shown(), QStringList({"a", "b"}));

    filter.setProducts(catalog); // the same list again keeps everything
    filter.markSoldOut(soldOut, 2);
    EXPECT_EQ(shown(), QStringList({"a", "b"}));

    QList<Product> refreshed = catalog; // a new catalog is never judged by the old marks
    refreshed.append(product("c", QStringLiteral("حليب"), "C"));
    filter.setProducts(refreshed);
    EXPECT_EQ(shown(), QStringList({"a", "b", "c"}));
    filter.markSoldOut(soldOut, 2);
    EXPECT_EQ(shown(), QStringList({"a", "c", "b"}));
}
