/*
 * Feeds cutForReceipt texts just at and far beyond kMaxReceiptTextChars and checks that the result
 * fits, ends with an ellipsis and never splits a visible character. Lengths are QString sizes, so
 * UTF-16 units: an emoji counts two and a flag four.
 */
#include "printing/receipt_text_limit.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

#include <vector>

namespace tamrik {
namespace {

// Whether text ends between two whole characters.
bool endsOnCharacter(const QString &text, const QString &whole)
{
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, whole);
    // The position is a count of units, so it shows only where text would end in whole; startsWith
    // then proves that text really is that beginning.
    characters.setPosition(text.size());
    return characters.isAtBoundary() && whole.startsWith(text);
}

TEST(ReceiptTextLimit, ALongTextKeepsItsWholeCharactersUpToTheLimitAndEndsWithAnEllipsis)
{
    const QString fits(kMaxReceiptTextChars, QLatin1Char('x'));
    EXPECT_EQ(cutForReceipt(fits), fits);
    EXPECT_EQ(cutForReceipt(QString()), QString());

    const std::vector<std::pair<const char *, QString>> cases = {
        {"latin", QString(kMaxReceiptTextChars + 1, QLatin1Char('x'))},
        {"endless words", QStringLiteral("قهوة عربية ").repeated(10'000)},
        {"emoji", QStringLiteral("😀").repeated(kMaxReceiptTextChars)},
        {"flags", QStringLiteral("x🇸🇦").repeated(kMaxReceiptTextChars)},
        {"marks", QStringLiteral("شَّ").repeated(kMaxReceiptTextChars)},
    };
    for (const auto &[name, text] : cases) {
        const QString cut = cutForReceipt(text);
        EXPECT_LE(cut.size(), kMaxReceiptTextChars) << name;
        // Backing off from the middle of a four-unit flag costs at most three units, so 8 leaves
        // room for that and the ellipsis.
        EXPECT_GE(cut.size(), kMaxReceiptTextChars - 8) << name << ": cut more than one character short";
        ASSERT_TRUE(cut.endsWith(QChar(0x2026))) << name;
        EXPECT_TRUE(endsOnCharacter(cut.chopped(1), text)) << name;
    }
}

} // namespace
} // namespace tamrik
