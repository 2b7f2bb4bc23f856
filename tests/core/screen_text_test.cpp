/*
 * Checks that long texts are cut to a limit counted in UTF-16 units, with an ellipsis added, and
 * that short ones pass unchanged.
 */
#include "core/screen_text.h"

#include <gtest/gtest.h>

using namespace tamrik;

TEST(ScreenText, CutsOnlyLongTextsAndNeverInsideAGrapheme)
{
    // One unit short of the limit, so whatever follows lands on the cut. A surrogate pair would
    // need one unit more than is left, so it goes as a whole.
    const QString letters(kScreenTextLimit - 1, QChar(u'ب'));
    const QString ellipsis(QChar(0x2026));
    struct Case {
        const char *what;
        QString text;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"empty", QString(), QString()},
        {"exactly the limit", letters + u'x', letters + u'x'},
        {"one over", letters + QStringLiteral("xy"), letters + u'x' + ellipsis},
        // A letter and the mark on it stay together: both go.
        {"a mark across the cut", letters + QStringLiteral("\u0628\u064Etail"), letters + ellipsis},
        // A character outside the first plane is two units.
        {"a surrogate pair across the cut", letters + QString::fromUtf8("\xF0\x9F\x98\x80tail"), letters + ellipsis},
    };
    for (const Case &c : cases)
        EXPECT_EQ(screenText(c.text), c.shown) << c.what;
}

TEST(ScreenText, AMillionCharactersKeepTheirBeginning)
{
    const QString huge = QStringLiteral("متجر تمريك ") + QString(1'000'000, QChar(u'ب'));
    const QString shown = screenText(huge);
    // The extra unit is the ellipsis, which comes on top of the limit; chopped(1) removes it again
    // below.
    EXPECT_EQ(shown.size(), kScreenTextLimit + 1);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("متجر تمريك ")));
    EXPECT_TRUE(huge.startsWith(shown.chopped(1)));
}
