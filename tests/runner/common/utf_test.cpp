// Argument and printer-name conversions, checked against Qt's own UTF-8 decoder where they must agree.
#include "runner/common/utf.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TEST(Utf8FromUtf16StrictTest, ConvertsOrGivesEmpty)
{
    struct Case {
        std::u16string in;
        std::string out;
    };
    const std::vector<Case> cases{
        {u"", ""},
        {u"plain", "plain"},
        {u"\u0641\u0627\u062A\u0648\u0631\u0629", "\xD9\x81\xD8\xA7\xD8\xAA\xD9\x88\xD8\xB1\xD8\xA9"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"a\xD800"
         u"b",
         ""},                  // lone high surrogate
        {u"a\xDC00", ""},      // lone low surrogate
        {u"\xDE00\xD83D", ""}, // a pair in the wrong order
        {u"x\xD83D", ""},      // high surrogate at the very end
    };
    for (const Case &c : cases)
        EXPECT_EQ(utf8FromUtf16Strict(c.in), c.out);
}

TEST(Utf8FromUtf16StrictTest, TakesOnlyTheFirst32767Units)
{
    EXPECT_EQ(utf8FromUtf16Strict(std::u16string(40000, u'a')), std::string(32767, 'a'));
    // The cut falls inside a surrogate pair: what is left holds a lone surrogate.
    std::u16string cutPair(32766, u'a');
    cutPair += u"\U0001F600";
    EXPECT_EQ(utf8FromUtf16Strict(cutPair), "");
}

TEST(EntryArgumentsTest, SkipsTheProgramNameAndKeepsEveryPosition)
{
    const std::u16string lone = u"se\xD800"
                                u"cond";
    EXPECT_EQ(entryArgumentsFromArgv({u"tamrik_pos.exe"}), std::vector<std::string>{});
    EXPECT_EQ(entryArgumentsFromArgv({u"tamrik_pos.exe", u"first", lone, u"third"}),
              (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(entryArgumentsFromArgv({}), std::vector<std::string>{});
}

// Byte strings on both sides of every rule of well-formed UTF-8.
const std::vector<std::string> utf8Samples{
    "",
    "ascii",
    std::string("nul\0inside", 10),
    "\xC2\x80",
    "\xC1\xBF",     // overlong
    "\xE0\x9F\xBF", // overlong
    "\xE0\xA0\x80",
    "\xED\x9F\xBF",
    "\xED\xA0\x80", // surrogate
    "\xEF\xBF\xBF",
    "\xF0\x8F\xBF\xBF", // overlong
    "\xF0\x90\x80\x80",
    "\xF4\x8F\xBF\xBF",
    "\xF4\x90\x80\x80", // above U+10FFFF
    "\xF5\x80\x80\x80",
    "\x80",     // lone continuation
    "\xE2\x82", // truncated
    "a\xE2\x82"
    "b",
    "\xFF",
    "\xD8\xB1\xD8",
};

TEST(Utf8ValidityTest, AgreesWithQtsStrictDecoder)
{
    for (const std::string &s : utf8Samples) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(QByteArrayView(s.data(), qsizetype(s.size())));
        EXPECT_EQ(isValidUtf8(s), !decoder.hasError()) << QByteArray::fromStdString(s).toHex().constData();
    }
}

TEST(Utf16FromUtf8LenientTest, AgreesWithQtsLenientDecoder)
{
    for (const std::string &s : utf8Samples) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString qt = decoder.decode(QByteArrayView(s.data(), qsizetype(s.size())));
        EXPECT_EQ(utf16FromUtf8Lenient(s), qt.toStdU16String()) << QByteArray::fromStdString(s).toHex().constData();
    }
}

} // namespace
} // namespace tamrik
