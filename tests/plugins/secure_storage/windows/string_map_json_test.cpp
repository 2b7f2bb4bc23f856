// The Windows store's JSON text against what the Linux store reads and writes with QJsonDocument.
#include "plugins/secure_storage/windows/string_map_json.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using namespace std::string_literals;

// Builds the same map as a Qt object. The strings are decoded as UTF-8 by their full length, so a
// nul inside one survives.
QJsonObject qtObject(const StringMap &entries)
{
    QJsonObject object;
    for (const auto &[key, value] : entries)
        object.insert(QString::fromStdString(key), QString::fromStdString(value));
    return object;
}

// Each map must survive the trip in both directions. The s suffix on the controls text keeps
// everything after its embedded nul, where a plain literal would end. Empty keys and empty values
// are valid too.
const std::vector<StringMap> maps{
    {},
    {{"tamrik_access", "eyJhbGciOiJIUzI1NiJ9.e30.sig"}, {"tamrik_refresh", "r-1"}},
    {{"tamrik_user", R"({"id":"u1","name":"سارة","role":"cashier"})"}},
    {{"مفتاح", "قيمة عربية"}, {"emoji", "\xF0\x9F\x98\x80"}},
    {{"escapes", "quote \" backslash \\ slash / tab \t newline \n return \r"}},
    {{"controls", "nul \0 bell \x07 unit \x1F del \x7F"s}, {"", "empty key"}, {"empty value", ""}},
};

TEST(StringMapJsonTest, QtReadsWhatItWritesAndItReadsWhatQtWrites)
{
    for (const StringMap &entries : maps) {
        const std::string ours = writeStringMapJson(entries);
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(QByteArray::fromStdString(ours), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << ours;
        // Compares contents and not text, so the two writers may differ in spacing or in how they
        // escape.
        EXPECT_EQ(parsed.object(), qtObject(entries)) << ours;
        EXPECT_EQ(readStringMapJson(ours), entries) << ours;
        // The indented form adds line breaks and spaces between the tokens, which the reader has
        // to skip.
        for (auto format : {QJsonDocument::Compact, QJsonDocument::Indented}) {
            const QByteArray qt = QJsonDocument(qtObject(entries)).toJson(format);
            EXPECT_EQ(readStringMapJson(qt.toStdString()), entries) << qt.constData();
        }
    }
}

TEST(StringMapJsonTest, ReadsEveryEscape)
{
    EXPECT_EQ(readStringMapJson(R"( {"k" : "\"\\\/\b\f\n\r\t\u0041\u0628\ud83d\ude00"} )"),
              (StringMap{{"k", "\"\\/\b\f\n\r\tA\xD8\xA8\xF0\x9F\x98\x80"}}));
    // When a key is repeated, the last value wins.
    EXPECT_EQ(readStringMapJson(R"({"k":"1","k":"2"})"), (StringMap{{"k", "2"}}));
}

TEST(StringMapJsonTest, RefusesAnythingButAnObjectOfStrings)
{
    // One fault per text, from wrong value types and broken punctuation to trailing content. In
    // the raw strings the reader meets a lone or reversed surrogate as an escape; the last three
    // are ordinary literals that hold a real tab, the byte FF and a surrogate encoded as UTF-8.
    const std::vector<std::string> refused{
        "",
        "[]",
        "\"text\"",
        "{",
        R"({"a":1})",
        R"({"a":null})",
        R"({"a":{"b":"c"}})",
        R"({"a":"b",})",
        R"({"a" "b"})",
        R"({a:"b"})",
        R"({"a":"b"} x)",
        R"({"a":"b"}{})",
        R"({"a":"\ud800"})",
        R"({"a":"\udc00\ud800"})",
        R"({"a":"\x"})",
        R"({"a":"\u12"})",
        "{\"a\":\"tab\tinside\"}",
        "{\"a\":\"\xFF\"}",
        "{\"a\":\"\xED\xA0\x80\"}",
    };
    for (const std::string &text : refused)
        EXPECT_EQ(readStringMapJson(text), std::nullopt) << text;
}

} // namespace
} // namespace tamrik
