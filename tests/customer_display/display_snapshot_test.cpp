/*
 * Checks that a display snapshot survives the trip to JSON text and back, and pins the shape of
 * that JSON. Snapshots built in code go through toJson, encode or seedArgument, and what comes
 * back is compared with the original by equality. Hand-written JSON goes straight to fromJson or
 * decode, which separates input that is quietly replaced by a default from input that throws
 * DisplayDecodeError. The remaining cases cover two small calculations: the item count and the
 * test for an empty promo slide.
 */
#include "customer_display/display_json.h"
#include "customer_display/display_snapshot.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

// The currency is not set here, so a round trip of this snapshot carries the default currency
// text.
DisplaySnapshot fullSnapshot()
{
    DisplaySnapshot s;
    s.storeName = QStringLiteral("متجر");
    s.logoDataUri = QStringLiteral("data:image/png;base64,AA");
    s.accentColor = 0xFF112233;
    s.theme = DisplayTheme::brand;
    s.logoShape = LogoShape::rounded;
    s.welcomeMessage = QStringLiteral("Hi");
    s.promoText = QStringLiteral("Sale");
    s.showTax = false;
    s.showQr = false;
    s.showLogo = false;
    // The second slide is wholly empty, which lets a later test check that a slide's three keys
    // are written even with nothing in them.
    s.promos = {{QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("data:x")}, {}};
    s.phase = DisplayPhase::paid;
    // The first line has null notes and the second has "Large", so one snapshot covers both the
    // omitted and the written "notes" key.
    s.lines = {{QStringLiteral("l1"), QStringLiteral("Tea"), 1.5, 4, 6, QString()},
               {QStringLiteral("l2"), QStringLiteral("Cake"), 2, 10.25, 20.5, QStringLiteral("Large")}};
    s.lastAddedKey = QStringLiteral("l2");
    // The amounts agree with each other: 1.5 × 4 + 2 × 10.25 = 26.5, less 1 is 25.5, 15% of that
    // is 3.825, kept as 3.83, and 25.5 + 3.83 = 29.33.
    s.subtotal = 26.5;
    s.discount = 1;
    s.tax = 3.83;
    s.taxRate = 15;
    s.total = 29.33;
    s.payment = PaymentView{PaymentPhase::declined, 12, QStringLiteral("Card"), std::nullopt};
    s.invoiceNumber = QStringLiteral("INV-1");
    s.zatcaQr = QStringLiteral("QRDATA");
    return s;
}

// Text that does not parse gives a null document and so an empty object: a typo in a test's JSON
// would behave like "{}" instead of failing here.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(DisplaySnapshot, EncodeDecodeGivesBackEveryField)
{
    const DisplaySnapshot s = fullSnapshot();
    EXPECT_EQ(DisplaySnapshot::decode(s.encode()), s);
    EXPECT_EQ(DisplaySnapshot::decode(DisplaySnapshot().encode()), DisplaySnapshot());
}

TEST(DisplaySnapshot, EncodedTextIsTheJsonObjectWhateverThePicturesHold)
{
    DisplaySnapshot tricky = fullSnapshot();
    // Quotes, backslash, newline, tab and control characters must be escaped in JSON, and the
    // emoji takes two UTF-16 units, so a picture text copied in without escaping would break the
    // document or change on the way.
    const QString awkward = QStringLiteral("q\"b\\s/\n\t\x01\x1f عربي 🙂 ");
    tricky.logoDataUri = QStringLiteral("http://x/?a=\"1\"") + awkward;
    tricky.promos = {{awkward, QString(), QStringLiteral("data:image/png;base64,AA==")}, {QString(), awkward, awkward}};
    for (const DisplaySnapshot &s : {tricky, fullSnapshot(), DisplaySnapshot()}) {
        QJsonParseError error;
        // Qt's parser judges the encoded text independently of decode, so an encoder and decoder
        // that shared the same mistake would still be caught.
        const QJsonDocument doc = QJsonDocument::fromJson(s.encode().toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        EXPECT_EQ(doc.object(), s.toJson());
        EXPECT_EQ(DisplaySnapshot::decode(s.encode()), s);
    }
    // The seed is JSON inside JSON: the snapshot's text is itself a string value, so its quotes
    // and backslashes are escaped twice. Parsing the outer object removes one layer and decode
    // removes the other.
    EXPECT_EQ(DisplaySnapshot::decode(QJsonDocument::fromJson(tricky.seedArgument().toUtf8())
                                          .object()
                                          .value(QLatin1StringView("seed"))
                                          .toString()),
              tricky);
}

TEST(DisplaySnapshot, WritesEveryKeyNullsAsNullAndOptionalPartKeysOnlyWhenSet)
{
    const QJsonObject json = DisplaySnapshot().toJson();
    // A key added to or dropped from the top level changes this count, even where no other check
    // names the key.
    EXPECT_EQ(json.size(), 23);
    // At the top level an absent value is written as an explicit null. The "notes" of a line and
    // the "message" of a payment are left out instead.
    for (const char *key : {"logoDataUri", "lastAddedKey", "payment", "invoiceNumber", "zatcaQr"})
        EXPECT_TRUE(json.value(QLatin1StringView(key)).isNull()) << key;
    // This is 0xFFF97316 as an unsigned number. It exceeds a signed 32-bit int, for which toInt()
    // would return its fallback, so the value is read as 64 bits.
    EXPECT_EQ(json.value(QLatin1StringView("accentColor")).toInteger(), 4294538006);
    EXPECT_EQ(json.value(QLatin1StringView("phase")).toString(), QStringLiteral("idle"));
    EXPECT_EQ(json.value(QLatin1StringView("currency")).toString(), QStringLiteral("ر.س"));

    const QJsonObject full = fullSnapshot().toJson();
    const QJsonArray lines = full.value(QLatin1StringView("lines")).toArray();
    EXPECT_FALSE(lines.at(0).toObject().contains(QLatin1StringView("notes")));
    EXPECT_EQ(lines.at(1).toObject().value(QLatin1StringView("notes")).toString(), QStringLiteral("Large"));
    const QJsonObject payment = full.value(QLatin1StringView("payment")).toObject();
    EXPECT_EQ(payment.value(QLatin1StringView("phase")).toString(), QStringLiteral("declined"));
    EXPECT_EQ(payment.value(QLatin1StringView("methodLabel")).toString(), QStringLiteral("Card"));
    EXPECT_FALSE(payment.contains(QLatin1StringView("message")));
    // keys() returns names in sorted order, so the expected list is alphabetical whatever order
    // they were written in.
    EXPECT_EQ(full.value(QLatin1StringView("promos")).toArray().at(1).toObject().keys(),
              (QStringList{QStringLiteral("image"), QStringLiteral("subtitle"), QStringLiteral("title")}));
}

TEST(DisplaySnapshot, EmptyObjectIsTheDefaultWithEmptyTexts)
{
    DisplaySnapshot expected;
    // A default snapshot starts with texts in these two fields, but a missing key decodes to an
    // empty text, so the two must be cleared before comparing.
    expected.currency.clear();
    expected.welcomeMessage.clear();
    EXPECT_EQ(DisplaySnapshot::decode(QStringLiteral("{}")), expected);
}

TEST(DisplaySnapshot, LenientReads)
{
    const DisplaySnapshot s = DisplaySnapshot::fromJson(parse(R"({
        "phase": "PAID", "theme": 2, "logoShape": "rounded", "showQr": "no", "showTax": false, "showLogo": 0,
        "accentColor": "red", "storeName": 5, "invoiceNumber": 12.5, "promos": [3, {"title": "Only"}],
        "payment": "card", "zatcaQr": null, "lines": []})"));
    // Names are matched by exact case, so "PAID" is unknown and falls back to idle; a theme given
    // as a number falls back to light.
    EXPECT_EQ(s.phase, DisplayPhase::idle);
    EXPECT_EQ(s.theme, DisplayTheme::light);
    EXPECT_EQ(s.logoShape, LogoShape::rounded);
    // Neither "no" nor 0 is a JSON boolean, so both flags keep their default of true. The real
    // false given for showTax is honoured.
    EXPECT_TRUE(s.showQr);
    EXPECT_FALSE(s.showTax);
    EXPECT_TRUE(s.showLogo);
    EXPECT_EQ(s.accentColor, DisplaySnapshot::kDefaultAccent);
    EXPECT_EQ(s.storeName, QStringLiteral("5"));
    EXPECT_EQ(s.invoiceNumber, QStringLiteral("12.5"));
    // The entry 3 is not an object and is skipped, leaving one slide. The same mistake inside
    // "lines" makes decode throw.
    ASSERT_EQ(s.promos.size(), 1);
    EXPECT_EQ(s.promos[0], (PromoSlide{QStringLiteral("Only"), QString(), QString()}));
    EXPECT_FALSE(s.payment);
    EXPECT_FALSE(s.zatcaQr);

    // A colour must be a whole number: the fraction .5 brings back the default, while 4278190335
    // (0xFF0000FF) is taken as it is.
    EXPECT_EQ(DisplaySnapshot::fromJson(parse(R"({"accentColor": 4278190335.5})")).accentColor,
              DisplaySnapshot::kDefaultAccent);
    EXPECT_EQ(DisplaySnapshot::fromJson(parse(R"({"accentColor": 4278190335})")).accentColor, 4278190335);
    EXPECT_EQ(DisplaySnapshot::fromJson(parse(R"({"payment": {"phase": "nope", "amount": 3}})")).payment,
              (PaymentView{PaymentPhase::awaiting, 3, std::nullopt, std::nullopt}));
}

TEST(DisplaySnapshot, DecodeFailures)
{
    // Refused here are a root that is not an object, unparsable text, containers of the wrong
    // type, and quantities or amounts that are not numbers. A numeric string such as "5" is not
    // converted.
    for (const char *text :
         {"[]", "not json", "\"text\"", R"({"lines": [1]})", R"({"lines": {}})", R"({"total": "5"})",
          R"({"promos": "x"})", R"({"lines": [{"qty": "2"}]})", R"({"payment": {"amount": true}})"}) {
        EXPECT_THROW(DisplaySnapshot::decode(QString::fromUtf8(text)), DisplayDecodeError) << text;
    }
}

TEST(DisplaySnapshot, ItemCountRoundsHalvesAway)
{
    const auto count = [](std::initializer_list<double> qtys) {
        DisplaySnapshot s;
        for (double q : qtys)
            s.lines.append({QString(), QString(), q, 0, 0, QString()});
        return s.itemCount();
    };
    EXPECT_EQ(count({}), 0);
    EXPECT_EQ(count({1, 0.5}), 2);
    // The sum is rounded, not each line: 0.4 + 0.4 = 0.8 gives 1, where rounding each line first
    // would give 0.
    EXPECT_EQ(count({0.4, 0.4}), 1);
    EXPECT_EQ(count({0.4}), 0);
}

TEST(DisplaySnapshot, SeedIsTheEncodedSnapshotAsAString)
{
    const DisplaySnapshot s = fullSnapshot();
    const QJsonObject arg = QJsonDocument::fromJson(s.seedArgument().toUtf8()).object();
    EXPECT_EQ(arg.keys(), QStringList{QStringLiteral("seed")});
    EXPECT_EQ(DisplaySnapshot::decode(arg.value(QLatin1StringView("seed")).toString()), s);
}

TEST(PromoSlide, IsEmptyTrimsTextsButNotTheImage)
{
    EXPECT_TRUE((PromoSlide{QStringLiteral("  "), QStringLiteral("\n"), QString()}).isEmpty());
    // A single space in the image field counts as content, while texts made only of whitespace do
    // not.
    EXPECT_FALSE((PromoSlide{QString(), QString(), QStringLiteral(" ")}).isEmpty());
    EXPECT_FALSE((PromoSlide{QString(), QStringLiteral("x"), QString()}).isEmpty());
}
