/*
 * Table-driven checks of two text conversions. toAsciiDigits rewrites Arabic-Indic and Persian
 * digits and their separators and leaves other text as it is, while foldArabic reduces a text to
 * the key it is searched by. Both suites share the FoldCase row: input and expected text are
 * decoded from UTF-8 and compared exactly.
 */
#include "core/arabic_digits.h"

#include <gtest/gtest.h>

namespace tamrik {
namespace {

struct FoldCase {
    const char *input;
    const char *expected;
};

class ToAsciiDigits : public ::testing::TestWithParam<FoldCase>
{
};

TEST_P(ToAsciiDigits, MapsDigitsAndSeparators)
{
    EXPECT_EQ(toAsciiDigits(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// The decimal separator becomes a point but the thousands separator disappears, so "۱۲٬۳۴۵" comes
// out one character shorter, as "12345".
INSTANTIATE_TEST_SUITE_P(Cases, ToAsciiDigits,
                         ::testing::Values(FoldCase{"١٢٣٫٥", "123.5"},             // Arabic-Indic + decimal separator
                                           FoldCase{"۱۲٬۳۴۵", "12345"},            // Persian + thousands separator
                                           FoldCase{"٠٩۰۹", "0909"},               // both ends of both ranges
                                           FoldCase{"أحمد Ali 42", "أحمد Ali 42"}, // letters untouched
                                           FoldCase{"٪٭", "٪٭"},                   // U+066A/U+066D are not digits
                                           FoldCase{"😀١", "😀1"},                   // surrogate pairs survive
                                           FoldCase{"", ""}));

class FoldArabic : public ::testing::TestWithParam<FoldCase>
{
};

TEST_P(FoldArabic, GivesTheSearchKey)
{
    EXPECT_EQ(foldArabic(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

// The key is trimmed and lower-cased, loses its vowel marks and takes one form per letter family:
// in "مؤسسة" the hamza carrier becomes a plain waw and the final ta marbuta a ha, giving "موسسه".
INSTANTIATE_TEST_SUITE_P(Cases, FoldArabic,
                         ::testing::Values(FoldCase{"  أحمَد  ", "احمد"}, FoldCase{"مدرسة", "مدرسه"},
                                           FoldCase{"مستشفى", "مستشفي"}, FoldCase{"ABC١٢", "abc12"},
                                           FoldCase{"إآٱا", "اااا"}, FoldCase{"مؤسسة", "موسسه"},
                                           FoldCase{"شاطئ", "شاطي"},
                                           // tanween, shadda, sukun, superscript alef, tatweel
                                           FoldCase{"كتاباً مُحمّد هٰذا سـلام عْ", "كتابا محمد هذا سلام ع"},
                                           FoldCase{"\t ١٢ \n", "12"},
                                           // outside ASCII and the Arabic block: general lower-casing
                                           FoldCase{"\u00A0ÀÉ أحمدة١\u00A0", "àé احمده1"}));

} // namespace
} // namespace tamrik
