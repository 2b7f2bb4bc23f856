/*
 * Runs withoutMetaRefresh over two sets of strings and compares whole results. The first set pairs
 * a page with the exact text that must remain once its refresh tags are cut out, and the second
 * holds near misses that must come back unchanged. A failure prints the input that caused it.
 */
#include "printing/meta_refresh.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamrik {
namespace {

TEST(MetaRefresh, EveryRefreshGoesWhateverItsSpellingAndTheRestOfThePageStays)
{
    // Character references count as the letters they stand for: 114 and hexadecimal 52 are "r" and
    // "R", so "&#x52;EFRESH" reads as REFRESH. The reference in "ref&#114esh" has no semicolon and
    // must still be decoded.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("<head><meta http-equiv=\"refresh\" content=\"0;url=http://x/?t=1\"></head>"),
         QStringLiteral("<head></head>")},
        {QStringLiteral("a<META HTTP-EQUIV=REFRESH CONTENT=0;URL=file:///etc/passwd>b"), QStringLiteral("ab")},
        {QStringLiteral("a<meta\n  http-equiv = 'Refresh'\tcontent='5; url=http://x'/>b"), QStringLiteral("ab")},
        {QStringLiteral("a<meta/http-equiv=\" refresh \"/content=0>b"), QStringLiteral("ab")},
        {QStringLiteral("a<meta http-equiv=\"&#114;efresh\" content=0>b"), QStringLiteral("ab")},
        {QStringLiteral("a<meta http-equiv=\"&#x52;EFRESH\" content=0>b"), QStringLiteral("ab")},
        {QStringLiteral("a<meta http-equiv=\"ref&#114esh\" content=0>b"), QStringLiteral("ab")},
        // A ">" inside a quoted value does not end the tag.
        {QStringLiteral("a<meta content=\"0;url=http://x/?a>b\" http-equiv=\"refresh\">b"), QStringLiteral("ab")},
        {QStringLiteral("<noscript><meta http-equiv=\"refresh\" content=\"0;url=http://x\"></noscript>"),
         QStringLiteral("<noscript></noscript>")},
        {QStringLiteral("<!-- <meta http-equiv=refresh content=0> -->"), QStringLiteral("<!--  -->")},
        {QStringLiteral("<meta http-equiv=refresh content=0><p>x</p><meta http-equiv=refresh content=1>"),
         QStringLiteral("<p>x</p>")},
        // An unclosed tag at the end is dropped by the browser too.
        {QStringLiteral("<p>x</p><meta http-equiv=refresh content=\"0;url=http://x"), QStringLiteral("<p>x</p>")},
    };
    for (const auto &[html, page] : cases)
        EXPECT_EQ(withoutMetaRefresh(html), page) << html.toStdString();

    // Each tag misses by one detail: another http-equiv value, name in place of http-equiv, a
    // longer tag name, or a value that merely begins with refresh. The last input is a null
    // string.
    for (const QString &kept :
         {QStringLiteral("<meta charset=\"utf-8\"><meta http-equiv=\"Content-Type\" content=\"text/html\">"),
          QStringLiteral("<meta name=\"refresh\" content=\"0;url=http://x\">"),
          QStringLiteral("<metadata http-equiv=refresh><p>refresh</p>"),
          QStringLiteral("<meta http-equiv=\"refresh-later\" content=\"0\">"), QString()})
        EXPECT_EQ(withoutMetaRefresh(kept), kept) << kept.toStdString();
}

} // namespace
} // namespace tamrik
