/*
 * Checks how a company is read from JSON, which defaults it falls back to, and that writing and
 * reading again gives an equal value. Tax and stamp rules run as tables of JSON text with the
 * expected outcome. Tax fields take defaults only when absent or null, whereas stamp figures also
 * fall back when their kind or range is wrong.
 */
#include "json_util.h"
#include "models/company.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {
using test::obj;

struct TaxCase {
    const char *json;
    double rate;
    bool enabled;
};

class CompanyTax : public ::testing::TestWithParam<TaxCase>
{
};

// A value of the wrong kind is not replaced by the default: an empty rate text reads as 0, and a
// flag of 1 or "true" reads as false.
TEST_P(CompanyTax, DefaultsOnlyForMissingOrNull)
{
    const Company c = Company::fromJson(obj(GetParam().json));
    EXPECT_DOUBLE_EQ(c.defaultTaxRate, GetParam().rate) << GetParam().json;
    EXPECT_EQ(c.taxEnabled, GetParam().enabled) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(Cases, CompanyTax,
                         ::testing::Values(TaxCase{R"({})", 15, true},
                                           TaxCase{R"({"defaultTaxRate": null, "taxEnabled": null})", 15, true},
                                           TaxCase{R"({"defaultTaxRate": "", "taxEnabled": 1})", 0, false},
                                           TaxCase{R"({"defaultTaxRate": "5", "taxEnabled": "true"})", 5, false},
                                           TaxCase{R"({"defaultTaxRate": 0, "taxEnabled": false})", 0, false},
                                           TaxCase{R"({"defaultTaxRate": 10, "taxEnabled": true})", 10, true}));

// The expected placement lists scale first, then x, then y.
struct StampCase {
    const char *json;
    StampPlacement expected;
};

class CompanyStamp : public ::testing::TestWithParam<StampCase>
{
};

// Fields fall back one by one: x 0.5, y "0.2" and scale 5 give {1, 0.5, 0.78}, because the text y
// and the oversized scale are dropped. An x of 0, a y of 1 and scales of 0.3 and 3 are still
// accepted, while a scale of 0.29 is not.
TEST_P(CompanyStamp, OnlyJsonNumbersInInclusiveRanges)
{
    EXPECT_EQ(Company::fromJson(obj(GetParam().json)).stampPosA4(), GetParam().expected) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompanyStamp,
    ::testing::Values(StampCase{R"({})", {1, 0.83, 0.78}}, StampCase{R"({"stampPosition": "a4"})", {1, 0.83, 0.78}},
                      StampCase{R"({"stampPosition": {"a4": [1]}})", {1, 0.83, 0.78}},
                      StampCase{R"({"stampPosition": {"a4": {"x": 0.5, "y": "0.2", "scale": 5}}})", {1, 0.5, 0.78}},
                      StampCase{R"({"stampPosition": {"a4": {"x": 0, "y": 1, "scale": 0.3}}})", {0.3, 0, 1}},
                      StampCase{R"({"stampPosition": {"a4": {"x": 1.01, "y": -0.1, "scale": 3}}})", {3, 0.83, 0.78}},
                      StampCase{R"({"stampPosition": {"a4": {"scale": 0.29}}})", {1, 0.83, 0.78}}));

TEST(Company, WriteThenReadGivesAnEqualCompany)
{
    for (const char *json :
         {R"({})", R"({"name": "Tamrik", "taxNumber": 300000000000003, "address": "Riyadh", "phone": "050",
             "crNumber": "1010", "nameEn": "Tamrik Co", "addressEn": "Riyadh", "logoImage": "data:image/png;base64,AA",
             "stampImage": "data:image/png;base64,BB", "stampPosition": {"a4": {"x": 0.1, "y": 0.2, "scale": 2}},
             "defaultTaxRate": "0", "taxEnabled": false, "taxInclusivePricing": true, "businessType": "services"})"}) {
        const Company c = Company::fromJson(obj(json));
        const QJsonObject written = c.toJson();
        // The empty and the filled company both write the same number of keys, so unset values are
        // not left out.
        EXPECT_EQ(written.size(), 14);
        EXPECT_EQ(Company::fromJson(written), c) << json;
    }
    const Company full = Company::fromJson(obj(R"({"taxNumber": 300000000000003, "businessType": null})"));
    EXPECT_EQ(full.taxNumber, QStringLiteral("300000000000003"));
    EXPECT_EQ(full.businessType, QStringLiteral("goods"));
    // An absent key would read as undefined, for which isNull is false, so this also proves that
    // the key is written.
    EXPECT_TRUE(Company().toJson().value(QStringLiteral("stampPosition")).isNull());
}

} // namespace
} // namespace tamrik
