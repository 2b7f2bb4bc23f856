/*
 * Checks the search match: the typed text is trimmed and both sides ignore case, but inner spaces
 * and Arabic letter forms must agree.
 */
#include "core/search_text.h"

#include <gtest/gtest.h>

using namespace tamrik;

TEST(SearchText, TrimmedLowerCasedSubstringWithoutArabicFolding)
{
    struct Case {
        const char16_t *typed;
        const char16_t *field;
        bool matches;
    };
    // A blank query matches "anything". "inv 0042" fails against INV-0042 because the space is not
    // taken for the hyphen.
    const Case cases[] = {
        {u"", u"anything", true},     {u"   ", u"anything", true},       {u"  inv-00 ", u"INV-0042", true},
        {u"0042", u"INV-0042", true}, {u"inv 0042", u"INV-0042", false}, {u"أحمد", u"محمد أحمد", true},
        {u"احمد", u"أحمد", false}, // hamza forms are not folded here
        {u"x", u"", false},
    };
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        const QString field = QString::fromUtf16(c.field);
        EXPECT_EQ(matchesQuery(searchKey(field), searchQuery(typed)), c.matches)
            << typed.toStdString() << " in " << field.toStdString();
    }
}
