/*
 * Checks how products are read from loosely typed JSON, which defaults and errors result, and what
 * survives being written and read again. Texts and numbers are read leniently, flags strictly, and
 * wrongly shaped containers throw FormatError. The default unit depends on the process-wide
 * language at reading time, so tests that look at it set a language scope first. The last table
 * compares two number readers by feeding the same value to a product field and a dashboard field.
 */
#include "core/format_error.h"
#include "json_util.h"
#include "models/dashboard_summary.h"
#include "models/product.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamrik {
namespace {
using test::LanguageScope;
using test::obj;

TEST(Product, SparseObjectReadsLeniently)
{
    // With no language set, the default unit checked below is the Arabic one.
    LanguageScope arabic(nullptr);
    const Product p = Product::fromJson(obj(R"({"id": 7, "sellingPrice": "4.50", "taxRate": "15", "name": "Tea"})"));
    EXPECT_EQ(p.id, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(p.sellingPrice, 4.5);
    EXPECT_DOUBLE_EQ(p.taxRate, 15);
    EXPECT_EQ(p.sku, QString());
    EXPECT_EQ(p.unit, QStringLiteral("قطعة"));
    EXPECT_TRUE(p.isActive);
    EXPECT_TRUE(p.trackInventory);
    EXPECT_FALSE(p.hasImage);
    EXPECT_FALSE(p.hasModifiers);
    EXPECT_FALSE(p.barcode.has_value());
    EXPECT_FALSE(p.categoryName.has_value());
    EXPECT_TRUE(p.modifierGroups.isEmpty());
}

TEST(Product, UnitDefaultFollowsLanguageAtReadingTime)
{
    LanguageScope english("en");
    const Product p = Product::fromJson(obj(R"({"unit": null})"));
    EXPECT_EQ(p.unit, QStringLiteral("Piece"));
    // Both scopes end together in reverse order, so this one restores English and the first then
    // restores the original language.
    LanguageScope arabic("ar");
    EXPECT_EQ(p.unit, QStringLiteral("Piece")) << "fixed when read";
    EXPECT_EQ(Product::fromJson(obj("{}")).unit, QStringLiteral("قطعة"));
}

struct FlagCase {
    const char *json;
    bool hasImage, isActive, trackInventory, hasModifiers;
};

class ProductFlags : public ::testing::TestWithParam<FlagCase>
{
};

// hasImage is true only for JSON true, while isActive and trackInventory are false only for JSON
// false. So the text "false" and the number 0 leave those two true, and the text "true" leaves
// hasImage false.
TEST_P(ProductFlags, TwoFlagRulesStayApart)
{
    const FlagCase c = GetParam();
    const Product p = Product::fromJson(obj(c.json));
    EXPECT_EQ(p.hasImage, c.hasImage) << c.json;
    EXPECT_EQ(p.isActive, c.isActive) << c.json;
    EXPECT_EQ(p.trackInventory, c.trackInventory) << c.json;
    EXPECT_EQ(p.hasModifiers, c.hasModifiers) << c.json;
}

// hasModifiers is true for JSON true or for a non-empty group list: false with one group gives
// true, and the text "true" without groups gives false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductFlags,
    ::testing::Values(
        FlagCase{R"({})", false, true, true, false},
        FlagCase{R"({"hasImage": true, "isActive": false, "trackInventory": false})", true, false, false, false},
        FlagCase{R"({"hasImage": "true", "isActive": "false", "trackInventory": 0})", false, true, true, false},
        FlagCase{R"({"hasImage": 1, "isActive": null, "hasModifiers": "true"})", false, true, true, false},
        FlagCase{R"({"hasModifiers": false, "modifierGroups": [{"id": "g"}]})", false, true, true, true},
        FlagCase{R"({"hasModifiers": true, "modifierGroups": []})", false, true, true, true},
        FlagCase{R"({"modifierGroups": []})", false, true, true, false}));

TEST(Product, WrongKindsFailWithFormatError)
{
    // A category or group list of the wrong kind fails, and so does a wrong element deeper inside,
    // down to a null option.
    for (const char *json :
         {R"({"category": "Drinks"})", R"({"modifierGroups": {}})", R"({"modifierGroups": [1]})",
          R"({"modifierGroups": [{"options": "x"}]})", R"({"modifierGroups": [{"options": [null]}]})"})
        EXPECT_THROW(Product::fromJson(obj(json)), FormatError) << json;
    // Kinds that only hold texts or numbers never fail.
    EXPECT_NO_THROW(Product::fromJson(obj(R"({"id": [1], "name": {"a": 1}, "sellingPrice": [], "category": null})")));
}

TEST(Product, CategoryNameAndGroupsAreRead)
{
    const Product p = Product::fromJson(obj(R"({"category": {"name": 5}, "modifierGroups": [
        {"id": "size", "name": "Size", "required": true, "options": [{"id": "l", "name": "Large", "priceDelta": "2.5"}]},
        {"id": "extra", "selectionType": "multiple", "required": "true"}]})"));
    EXPECT_EQ(p.categoryName, QStringLiteral("5"));
    ASSERT_EQ(p.modifierGroups.size(), 2);
    EXPECT_TRUE(p.modifierGroups[0].required);
    // A missing selection type becomes "single".
    EXPECT_EQ(p.modifierGroups[0].selectionType, QStringLiteral("single"));
    EXPECT_DOUBLE_EQ(p.modifierGroups[0].options.at(0).priceDelta, 2.5);
    EXPECT_EQ(p.modifierGroups[1].selectionType, QStringLiteral("multiple"));
    // This flag is strict, so the text "true" leaves it false.
    EXPECT_FALSE(p.modifierGroups[1].required);
    // A category object whose name is null counts as having no name, not an empty one.
    EXPECT_EQ(Product::fromJson(obj(R"({"category": {"name": null}})")).categoryName, std::nullopt);
}

TEST(Product, CacheRoundTripKeepsAllButThreeFields)
{
    const Product original = Product::fromJson(obj(R"({"id": "p1", "sku": "S", "barcode": "628", "name": "Latte",
        "categoryId": "c1", "unit": "cup", "sellingPrice": 12.5, "taxRate": 15, "hasImage": true, "isActive": true,
        "trackInventory": false, "updatedAt": "2026-01-01T00:00:00Z", "purchasePrice": 4, "reorderPoint": 3,
        "category": {"name": "Coffee"}, "modifierGroups": [{"id": "g", "name": "Milk", "selectionType": "multiple",
        "options": [{"id": "o", "name": "Oat", "priceDelta": 1}]}]})"));
    const QJsonObject written = original.toJson();
    EXPECT_EQ(written.value(QStringLiteral("barcode")), QJsonValue(QStringLiteral("628")));
    EXPECT_FALSE(written.contains(QStringLiteral("purchasePrice")));
    EXPECT_FALSE(written.contains(QStringLiteral("category")));
    // The expected value is the original with just the unwritten fields reset, so the loss of
    // another compared field fails here.
    Product expected = original;
    expected.purchasePrice = 0;
    expected.reorderPoint = 0;
    expected.categoryName.reset();
    EXPECT_EQ(Product::fromJson(written), expected);

    const QJsonObject noneWritten = Product::fromJson(obj(R"({"id": "p2"})")).toJson();
    // Missing optional texts are written as explicit nulls; an absent key would be undefined and
    // fail isNull.
    EXPECT_TRUE(noneWritten.value(QStringLiteral("barcode")).isNull());
    EXPECT_TRUE(noneWritten.value(QStringLiteral("updatedAt")).isNull());
}

// The two number readers, seen through one field each.
struct NumberCase {
    const char *value; // JSON text of the value
    double asDouble;
    int asInt;
};

class NumberReaders : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(NumberReaders, LenientAndNeverUndefined)
{
    const NumberCase c = GetParam();
    // The JSON text is spliced in twice, so 7.99 yields {"sellingPrice": 7.99, "totalProducts":
    // 7.99}.
    const QByteArray json = QByteArray("{\"sellingPrice\": ") + c.value + ", \"totalProducts\": " + c.value + "}";
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    // Malformed text parses to an empty object, whose fields could pass for correct zeros, so the
    // test stops here.
    ASSERT_FALSE(o.isEmpty()) << json.constData();
    EXPECT_DOUBLE_EQ(Product::fromJson(o).sellingPrice, c.asDouble) << c.value;
    EXPECT_EQ(DashboardSummary::fromJson(o).totalProducts, c.asInt) << c.value;
}

// The integer reader cuts toward zero, -3.9 to -3, and yields 0 outside the int range, where a
// plain C++ conversion would be undefined. 2147483647.5 is still accepted because its whole part
// is the largest int, whereas -2147483649 lies one below the smallest. The texts "inf" and "nan"
// give 0 in both readers.
INSTANTIATE_TEST_SUITE_P(Cases, NumberReaders,
                         ::testing::Values(NumberCase{"null", 0, 0}, NumberCase{"42", 42, 42},
                                           NumberCase{"7.99", 7.99, 7}, NumberCase{"-3.9", -3.9, -3},
                                           NumberCase{"\"12.9\"", 12.9, 12}, NumberCase{"\" 8 \"", 8, 8},
                                           NumberCase{"\"-2\"", -2, -2}, NumberCase{"\"abc\"", 0, 0},
                                           NumberCase{"\"\"", 0, 0}, NumberCase{"true", 0, 0}, NumberCase{"[1]", 0, 0},
                                           NumberCase{"1e300", 1e300, 0}, NumberCase{"\"1e300\"", 1e300, 0},
                                           NumberCase{"\"inf\"", 0, 0}, NumberCase{"\"nan\"", 0, 0},
                                           NumberCase{"-2147483649", -2147483649.0, 0},
                                           NumberCase{"2147483647.5", 2147483647.5, 2147483647}));

} // namespace
} // namespace tamrik
