#include "core/stock_file.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

// The stock as the store read it before: the whole text through QJsonDocument.
std::optional<StockMap> readThroughQJsonDocument(const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (!doc.isObject())
        return std::nullopt;
    StockMap stock;
    const QJsonObject entries = doc.object()["stock"].toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it.value().isDouble())
            stock.insert(it.key(), it.value().toDouble());
    return stock;
}

TEST(StockFile, WrittenTextReadsBackTheSameThroughBothReaders)
{
    const StockMap stock{{"p1", 2.5}, {"منتج", -1}, {"a\"b\\c\n", 0}, {"big", 1e20}, {"tiny", 1e-7}};
    const QByteArray text = stockFileText("2026-03-01T09:15:00.250Z", stock);
    EXPECT_EQ(readThroughQJsonDocument(text), stock);
    EXPECT_EQ(readStockFile(text), stock);
    EXPECT_EQ(QJsonDocument::fromJson(text).object()["savedAt"].toString(), "2026-03-01T09:15:00.250Z");
}

// Whatever the text, it reads as it did through QJsonDocument.
TEST(StockFile, ReadsAsQJsonDocumentReadsIt)
{
    for (const char *text : {
             R"({"savedAt":"x","stock":{"a":3,"b":"x","7":1.5,"n":null,"o":{"a":1},"l":[1]}})",
             " {\n\"stock\" : { \"a\" : -0 , \"b\":1E3 }\t} ",
             R"({"stock":{"\u0627\n":1,"\ud83d\ude00":2}})",
             R"({"stock":{"a":1,"a":2}})",
             R"({"stock":{"a":1,"a":"x"}})",
             R"({"stock":{"a":"x","a":1}})",
             R"({"stock":{"a":1},"stock":{"b":2}})",
             R"({"stock":[1,2]})",
             R"({"stock":null})",
             R"({"savedAt":"x"})",
             R"({})",
             R"({"stock":{"a":1e400}})",
             R"({"stock":{"a":9007199254740993}})",
             R"({"stock":{"a":01}})",
             R"({"stock":{"a":1,}})",
             R"({"stock":{"a":1}} x)",
             "{\"stock\":{\"\xc0\xaf\":1}}",
             R"([{"stock":{"a":1}}])",
             "",
         }) {
        EXPECT_EQ(readStockFile(text), readThroughQJsonDocument(text)) << text;
    }
}

// A file read, written again and read back holds the same ids and counts: inputs found by fuzzing the file.
TEST(StockFile, WhatIsReadIsWhatAWriteOfItReadsBack)
{
    for (const char *text : {
             // Two ids with a lone surrogate would both be written as U+FFFD, one count taking the other's place.
             R"({"stock":{"p1":2,"\ud800":5,"\udfff":-0.5}})",
             R"({"stock":{"p1":-0.25,"p2":-1234.5678,"p3":-1e-7}})",
         }) {
        const std::optional<StockMap> read = readStockFile(text);
        ASSERT_TRUE(read) << text;
        EXPECT_TRUE(read->contains(QStringLiteral("p1"))) << text;
        EXPECT_EQ(readStockFile(stockFileText(QStringLiteral("x"), *read)), read) << text;
    }
    // An id held in memory that cannot be written is left out, not written as another id.
    const StockMap held{{QStringLiteral("p1"), -0.5}, {QString(QChar(0xd800)), 3}};
    EXPECT_EQ(readStockFile(stockFileText(QStringLiteral("x"), held)), (StockMap{{QStringLiteral("p1"), -0.5}}));
}

} // namespace
