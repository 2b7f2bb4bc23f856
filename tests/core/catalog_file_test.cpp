/*
 * Holds the catalog reader to the behaviour of QJsonDocument. Text from catalogFileText must read
 * back equal through both, and each odd or malformed product is given to readCatalogFile and to
 * readThroughQJsonDocument, whose outcome is the expected one. There are three outcomes: a
 * catalog, no value for text that isn't valid JSON, and a FormatError for valid JSON of the wrong
 * shape. The last test applies the same split to the parts around the products.
 */
#include "core/catalog_file.h"
#include "core/format_error.h"
#include "models/json_util.h"
#include "support/catalog_samples.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cstring>

using namespace tamrik;
using test::company;
using test::fullProduct;
using test::sparseProduct;

namespace {

// The catalog as the store read it before: the whole text through QJsonDocument.
std::optional<CachedCatalog> readThroughQJsonDocument(const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    // A failed parse leaves a null document, so broken text and a top-level array both end here.
    if (!doc.isObject())
        return std::nullopt;
    // Only the products are filled in; the tests compare the other sections with literal values.
    CachedCatalog catalog;
    for (const QJsonValue &v : doc.object()["products"].toArray()) {
        // toObject() would turn a 7 or a null into an empty object and let it pass as a product,
        // so the kind is checked first.
        if (!v.isObject())
            throw FormatError("not an object");
        catalog.products.append(Product::fromJson(v.toObject()));
    }
    return catalog;
}

// Compares the stored bytes because == calls 0.0 and -0.0 equal, which would hide a lost sign.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(CatalogFile, WrittenTextReadsBackTheSameThroughBothReaders)
{
    // One product with its fields filled and one with few of them, so left-out values make the
    // round trip as well.
    const QList<Product> products{fullProduct(), sparseProduct()};
    const QList<Category> categories{{"c1", "مشروبات"}};
    Warehouse w;
    w.id = "w1";
    w.name = "Main";
    w.code = "M";
    w.isDefault = true;
    const QByteArray text = catalogFileText("2026-03-01T09:15:00.250Z", products, categories, {w}, company());

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject json = doc.object();
    EXPECT_EQ(json["savedAt"].toString(), "2026-03-01T09:15:00.250Z");
    ASSERT_EQ(json["products"].toArray().size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(json["products"][i].toObject(), products[i].toJson()) << i;
        EXPECT_EQ(Product::fromJson(json["products"][i].toObject()), products[i]) << i;
    }
    EXPECT_EQ(json["categories"].toArray(), QJsonArray{categories[0].toJson()});
    EXPECT_EQ(json["warehouses"].toArray(), QJsonArray{w.toJson()});
    EXPECT_EQ(json["company"].toObject(), company().toJson());

    const auto read = readCatalogFile(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->products, products);
    EXPECT_EQ(read->categories, categories);
    EXPECT_EQ(read->warehouses, QList<Warehouse>{w});
    EXPECT_EQ(read->company, company());

    // What the QJsonDocument writer made reads the same.
    QJsonObject old = json;
    // Swapping in products built by toJson() and printing the whole with indentation gives the
    // same data in another layout, with sorted keys and line breaks. The reader must not depend on
    // the layout catalogFileText happens to produce.
    old["products"] = QJsonArray{products[0].toJson(), products[1].toJson()};
    EXPECT_EQ(readCatalogFile(QJsonDocument(old).toJson(QJsonDocument::Indented))->products, products);
    // Without a company the key is left out, not written as null.
    EXPECT_FALSE(catalogFileText("x", products, {}, {}, std::nullopt).contains("\"company\""));
}

// The label becomes part of the test's name and appears in failure messages. The element is raw
// JSON text pasted in as it stands, so it may be malformed on purpose.
struct ElementCase {
    const char *label;
    const char *element; // one element of "products"
};

class CatalogElements : public ::testing::TestWithParam<ElementCase>
{
};

// Whatever the element, the file reads as it did through QJsonDocument: the same products, the same
// FormatError, or unreadable.
TEST_P(CatalogElements, ReadAsQJsonDocumentReadsThem)
{
    const ElementCase c = GetParam();
    test::LanguageScope english("en");
    // The case goes between a good product and the categories, so the reader must also pick up at
    // the right place behind it. Its product is therefore at index 1.
    const QByteArray text = QByteArray(R"({"savedAt":"x","products":[{"id":"first","name":"a"},)") + c.element +
                            R"(],"categories":[{"id":"c","name":"n"}]})";
    std::optional<CachedCatalog> expected;
    bool expectedThrow = false;
    // The expected outcome is computed, not listed in the table, so a new case needs only a label
    // and an element.
    try {
        expected = readThroughQJsonDocument(text);
    } catch (const FormatError &) {
        expectedThrow = true;
    }
    if (expectedThrow) {
        EXPECT_THROW(readCatalogFile(text), FormatError) << c.label;
        return;
    }
    std::optional<CachedCatalog> read;
    ASSERT_NO_THROW(read = readCatalogFile(text)) << c.label;
    // For malformed text both sides must come out empty, and there is nothing further to compare.
    ASSERT_EQ(read.has_value(), expected.has_value()) << c.label;
    if (!expected)
        return;
    ASSERT_EQ(read->products, expected->products) << c.label;
    // The list comparison above can't tell -0 from 0, so the price is compared once more by its
    // bits.
    EXPECT_TRUE(sameBits(read->products[1].sellingPrice, expected->products[1].sellingPrice)) << c.label;
    EXPECT_EQ(read->categories, (QList<Category>{{"c", "n"}})) << c.label;
}

// Raw literals pass the backslashes of JSON escapes on to the reader, while cases that need exact
// bytes, such as \xc0\xaf, use ordinary literals. The numbers probe the edges of a double:
// 9007199254740993 is 2^53 + 1, which a double can't hold, and 1e400 lies beyond its largest value
// of about 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogElements,
    ::testing::Values(
        ElementCase{"empty object", "{}"},
        ElementCase{"keys in another order, blanks",
                    "{ \"taxRate\" : 15 ,\n\"name\":\"شاي\",\t\"id\":\"p\", \"unit\":null, \"barcode\":null}"},
        ElementCase{"escapes", R"({"name":"a\"b\\c\/d\b\f\n\r\t\u00e9\u0627\u2028"})"},
        ElementCase{"surrogate pair escape", R"({"name":"\ud83d\ude00"})"},
        ElementCase{"lone surrogate escape", R"({"name":"\ud83d"})"},
        ElementCase{"NUL escape", R"({"name":"a\u0000b"})"},
        ElementCase{"numbers", R"({"sellingPrice":-0,"taxRate":1E2,"purchasePrice":0.1,"reorderPoint":-12.5e-1})"},
        ElementCase{"negative zero fraction", R"({"sellingPrice":-0.0})"},
        ElementCase{"big integer", R"({"sellingPrice":9007199254740993})"},
        ElementCase{"integer beyond 64 bits", R"({"sellingPrice":123456789012345678901234})"},
        ElementCase{"long fraction", R"({"sellingPrice":0.1000000000000000055511151231257827021181583404541015625})"},
        ElementCase{"number overflow", R"({"sellingPrice":1e400})"},
        ElementCase{"other kinds read leniently",
                    R"({"id":7,"sku":true,"name":{"a":[1]},"sellingPrice":"4.50","taxRate":null,"hasImage":1,)"
                    R"("isActive":"false","barcode":12,"unit":[1,2],"updatedAt":false})"},
        ElementCase{"back-office fields", R"({"purchasePrice":3.25,"reorderPoint":"4","category":{"name":"مشروبات"}})"},
        ElementCase{"category not an object", R"({"category":"Drinks"})"},
        ElementCase{"category null", R"({"category":null,"modifierGroups":null})"},
        ElementCase{
            "modifier groups",
            R"({"hasModifiers":false,"modifierGroups":[{"id":"g","options":[{"id":"o","priceDelta":"1.5"}]}]})"},
        ElementCase{"bad modifier option", R"({"modifierGroups":[{"options":[null]}]})"},
        ElementCase{"modifier groups not an array", R"({"modifierGroups":{}})"},
        ElementCase{"unknown keys", R"({"variants":[{"id":"v","price":1}],"images":["a.png"],"x":null,"id":"p"})"},
        ElementCase{"repeated key", R"({"name":"a","name":"b"})"}, ElementCase{"escaped key", R"({"n\u0061me":"a"})"},
        ElementCase{"not an object", "7"}, ElementCase{"null element", "null"},
        ElementCase{"leading zero", R"({"sellingPrice":01})"},
        ElementCase{"fraction without digits", R"({"sellingPrice":1.})"},
        ElementCase{"plus sign", R"({"sellingPrice":+1})"},
        ElementCase{"raw control character", "{\"name\":\"a\x01\"}"},
        ElementCase{"overlong UTF-8", "{\"name\":\"\xc0\xaf\"}"},
        ElementCase{"UTF-8 surrogate", "{\"name\":\"\xed\xa0\x80\"}"},
        ElementCase{"truncated UTF-8", "{\"name\":\"\xd8\"}"},
        ElementCase{"noncharacter", "{\"name\":\"\xef\xbf\xbe\"}"}, ElementCase{"bad literal", R"({"hasImage":tru})"},
        ElementCase{"trailing comma", R"({"id":"p",})"}, ElementCase{"missing colon", R"({"id" "p"})"},
        ElementCase{"deep nesting",
                    "{\"x\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]"
                    "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}"},
        ElementCase{"unclosed", R"({"id":"p")"}),
    [](const ::testing::TestParamInfo<ElementCase> &info) {
        // GoogleTest accepts only letters, digits and underscores here and needs each name to be
        // unique, so "NUL escape" becomes NUL_escape. Two labels that differ only in punctuation
        // would clash. The cast is needed because isalnum is undefined for negative char values.
        std::string name;
        for (const char *p = info.param.label; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(CatalogFile, WholeFileShapes)
{
    // Around the products: what QJsonDocument does not read is unreadable, whatever the products.
    for (const char *text :
         {"", "[]", R"({"products":[]} x)", R"({"products":[]}})", R"({"products":[{}],"categories":[1,]})"})
        EXPECT_FALSE(readCatalogFile(text).has_value()) << text;
    // The text is 15 characters long and the explicit length of 16 takes in the NUL behind it.
    // Without the length QByteArray would stop at the NUL and the text would be valid.
    EXPECT_FALSE(readCatalogFile(QByteArray("{\"products\":[]}\0", 16)).has_value());

    // Products twice: left to QJsonDocument's own rule.
    const QByteArray twice = R"({"products":[{"id":"a"}],"products":[{"id":"b"}]})";
    // Which of the two lists wins is not written down here; it is only required to be the same one
    // for both readers.
    EXPECT_EQ(readCatalogFile(twice)->products, readThroughQJsonDocument(twice)->products);

    // All three are valid JSON of the wrong shape, an object where a list belongs or a string
    // where a warehouse belongs, so they throw instead of counting as unreadable.
    for (const char *bad : {R"({"products":{}})", R"({"categories":{},"products":[{"id":"a"}]})",
                            R"({"products":[{"id":"a"}],"warehouses":["w"]})"})
        EXPECT_THROW(readCatalogFile(bad), FormatError) << bad;
    // Not every wrong kind is an error: null products read as an empty list, and a company that is
    // a string doesn't throw.
    EXPECT_TRUE(readCatalogFile(R"({"products":null,"company":"x"})")->products.isEmpty());
}

} // namespace
