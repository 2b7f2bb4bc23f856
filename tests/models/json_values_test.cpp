/*
 * Checks the text and number readings of JSON values of different kinds, one table row at a time.
 */
#include "models/json_values.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using namespace tamrik;

TEST(JsonValues, TextFormAndLenientNumberOfEveryKind)
{
    // Only null and undefined have no text. Spaces are ignored for the number but kept in the
    // text, so " 12.5 " reads as 12.5 while its text stays unchanged.
    struct Case {
        QJsonValue value;
        std::optional<QString> text;
        double number;
    };
    const Case cases[] = {
        {QJsonValue(QStringLiteral("RET-7")), QStringLiteral("RET-7"), 0},
        {QJsonValue(QStringLiteral(" 12.5 ")), QStringLiteral(" 12.5 "), 12.5},
        {QJsonValue(12.5), QStringLiteral("12.5"), 12.5},
        {QJsonValue(42), QStringLiteral("42"), 42},
        {QJsonValue(-3.0), QStringLiteral("-3"), -3},
        {QJsonValue(true), QStringLiteral("true"), 0},
        {QJsonValue(QStringLiteral("nan")), QStringLiteral("nan"), 0},
        {QJsonValue(QStringLiteral("inf")), QStringLiteral("inf"), 0},
        {QJsonValue(QStringLiteral("1e400")), QStringLiteral("1e400"), 0},
        {QJsonValue(QStringLiteral("١٢")), QStringLiteral("١٢"), 0}, // no digit folding
        {QJsonValue(QJsonArray{1, 2}), QStringLiteral("[1,2]"), 0},
        {QJsonValue(QJsonObject{{QStringLiteral("a"), 1}}), QStringLiteral("{\"a\":1}"), 0},
        {QJsonValue(QJsonValue::Null), std::nullopt, 0},
        {QJsonValue(QJsonValue::Undefined), std::nullopt, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(jsonText(c.value), c.text) << c.text.value_or(QStringLiteral("<none>")).toStdString();
        // The plain text form turns a missing text into an empty string.
        EXPECT_EQ(jsonTextForm(c.value), c.text.value_or(QString()));
        // Exact comparison also catches NaN, which equals nothing; "nan", "inf" and the
        // overflowing "1e400" must give a finite 0.
        EXPECT_EQ(jsonNumber(c.value), c.number) << c.text.value_or(QStringLiteral("<none>")).toStdString();
    }
}
