/*
 * Checks how a receipt becomes the values of an A4 invoice template and then the finished HTML.
 * Most cases start from a bare receipt, set the few fields they concern and read the resulting
 * map: number and date texts, flags, shares of discount and VAT, stamp position and QR code.
 * Others render a template to check sections, escaping and parse errors. The font file and time
 * zone are process-wide, so the cases that change them also set them again.
 */
#include "printing/invoice_html.h"

#include "printing/a4_templates.h"
#include "printing/qr_reader.h"
#include "printing/sample_receipts.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace tamrik;
using tamrik::test::a4FixtureTemplate;

namespace {

// A bare receipt: every optional text absent or empty.
ReceiptData bareReceipt()
{
    ReceiptData r;
    r.storeName = QStringLiteral("متجر");
    r.invoiceNumber = QStringLiteral("INV-1");
    r.createdAt = QDateTime(QDate(2026, 3, 14), QTime(18, 5));
    r.customerName = QString();
    r.addressEn = QString();
    r.nameEn = QString();
    r.notes = QString();
    return r;
}

// Each step falls back to an empty value, so a missing list or an index past the end gives an
// empty map and a failed comparison instead of a crash.
QVariantMap item(const QVariantMap &values, int index)
{
    return values.value(QStringLiteral("items")).toList().value(index).toMap();
}

// The type is checked as well, because an empty text and a missing key would also convert to
// false. Only a real boolean passes.
bool isFalse(const QVariant &v)
{
    return v.typeId() == QMetaType::Bool && !v.toBool();
}

// Runs a test with the process's local time zone set to one without daylight saving.
class LocalZone
{
public:
    explicit LocalZone(const char *zone)
    {
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (const char *tz = std::getenv("TZ"))
            _old = tz;
        setenv("TZ", zone, 1);
        // The C library keeps its zone data until it is told to read TZ again.
        tzset();
    }
    ~LocalZone()
    {
        if (_old.empty())
            unsetenv("TZ");
        else
            setenv("TZ", _old.c_str(), 1);
        tzset();
    }

private:
    std::string _old;
};

} // namespace

TEST(InvoiceHtml, AbsentOptionalTextsAreFalseSoTheirSectionsStayOut)
{
    const QVariantMap values = InvoiceHtml::values(bareReceipt(), A4Format::simplified);
    for (const char *key : {"address", "enAddress", "taxNumber", "crNumber", "phone", "logo", "stamp", "customerName",
                            "customerTaxNumber", "statusLabel", "notes", "qr"})
        EXPECT_TRUE(isFalse(values.value(QString::fromLatin1(key)))) << key;
    // The English name and the customer line have fallbacks instead of false: the store name and
    // the word for cash.
    EXPECT_EQ(values.value("enName").toString(), QStringLiteral("متجر"));
    EXPECT_EQ(values.value("customerOrCash").toString(), QStringLiteral("نقدي"));
    // Without a stamp the style is an empty text, unlike the other absent values here.
    EXPECT_EQ(values.value("stampStyle").toString(), QString());

    // An empty text would open its section in the template engine; false keeps it shut.
    const QString html = InvoiceHtml::build(bareReceipt(), A4Format::simplified,
                                            QStringLiteral("[{{#customerName}}C{{/customerName}}"
                                                           "{{#enAddress}}E{{/enAddress}}{{#notes}}N{{/notes}}"
                                                           "{{^customerName}}cash{{/customerName}}]{{vatOn}}"));
    // The {{vatOn}} after the bracket adds nothing, so a flag does not show up as text on the
    // page.
    EXPECT_EQ(html, QStringLiteral("[cash]"));

    // With no English address given, the ordinary address takes its place.
    ReceiptData withAddress = bareReceipt();
    withAddress.address = QStringLiteral("الرياض");
    EXPECT_EQ(InvoiceHtml::values(withAddress, A4Format::simplified).value("enAddress").toString(),
              QStringLiteral("الرياض"));
}

TEST(InvoiceHtml, AFullReceiptGivesEveryKey)
{
    ReceiptData r = test::sampleReceipt();
    r.stamp = QStringLiteral("data:image/png;base64,AAAA");
    r.nameEn = QStringLiteral("Oasis");
    const QVariantMap values = InvoiceHtml::values(r, A4Format::simplified);
    const QStringList keys{
        "fontFace",       "storeName",    "enName",         "address",        "enAddress",    "taxNumber",
        "crNumber",       "phone",        "logo",           "stamp",          "stampStyle",   "invoiceNumber",
        "dateStr",        "dateTimeStr",  "invoiceTitle",   "invoiceTitleEn", "customerName", "customerTaxNumber",
        "customerOrCash", "paymentLabel", "statusLabel",    "notes",          "qr",           "taxRate",
        "vatOn",          "items",        "subtotalGross",  "discount",       "hasDiscount",  "taxableNet",
        "vatAmount",      "total",        "showBeforeTax",  "paid",           "remaining",    "showPay",
        "hasRemaining",   "customFields", "hasCustomFields"};
    QStringList sortedKeys = keys;
    sortedKeys.sort();
    // The map returns its keys in ascending order, hence the sorted list. Comparing whole lists
    // catches an unexpected key as well as a missing one.
    EXPECT_EQ(values.keys(), sortedKeys);
    EXPECT_EQ(values.value("enName").toString(), QStringLiteral("Oasis"));
    EXPECT_EQ(values.value("customerOrCash").toString(), QStringLiteral("أحمد"));
    EXPECT_EQ(values.value("invoiceTitle").toString(), QStringLiteral("فاتورة ضريبية مبسّطة"));
    EXPECT_EQ(values.value("invoiceTitleEn").toString(), QStringLiteral("Simplified Tax Invoice"));
    EXPECT_TRUE(isFalse(values.value("customerTaxNumber")));
    EXPECT_EQ(values.value("subtotalGross").toString(), QStringLiteral("58.25"));
    EXPECT_EQ(values.value("taxableNet").toString(), QStringLiteral("53.25"));
    EXPECT_EQ(values.value("stampStyle").toString(), QStringLiteral("left:83.0%;top:78.0%;width:140px;height:140px;"));
    EXPECT_EQ(item(values, 1).value("idx"), QVariant(QStringLiteral("2"))); // text: the engine has no numbers
    EXPECT_EQ(item(values, 1).value("notes").toString(), QStringLiteral("بدون ثلج"));
    EXPECT_TRUE(isFalse(item(values, 0).value("notes")));
}

TEST(InvoiceHtml, NumberFormsAndFlags)
{
    ReceiptData r = bareReceipt();
    r.lines = {{"a", 2.5, 1234.5, 3086.25, QString(), 0}, {"b", 1.0, 2, 2, QString(), 0}, {"c", 0.3333, 3, 1, {}, 0}};
    r.vatRate = 7.5;
    r.total = 100;
    r.paid = 120;
    QVariantMap v = InvoiceHtml::values(r, A4Format::normal);
    // Quantities keep at most three decimals and drop trailing zeros: 1.0 gives "1" and 0.3333
    // gives "0.333".
    EXPECT_EQ(item(v, 0).value("qty").toString(), QStringLiteral("2.5"));
    EXPECT_EQ(item(v, 1).value("qty").toString(), QStringLiteral("1"));
    EXPECT_EQ(item(v, 2).value("qty").toString(), QStringLiteral("0.333"));
    EXPECT_EQ(item(v, 0).value("price").toString(), QStringLiteral("1,234.50"));
    // A fractional rate is written with two decimals, whereas the whole rate 15 further down has
    // none.
    EXPECT_EQ(v.value("taxRate").toString(), QStringLiteral("7.50"));
    // The remainder is 100 - 120 = -20. An overpayment is still printed, but hasRemaining is set
    // only for a positive remainder.
    EXPECT_EQ(v.value("remaining").toString(), QStringLiteral("-20.00"));
    EXPECT_FALSE(v.value("hasRemaining").toBool());
    EXPECT_TRUE(v.value("showPay").toBool());
    EXPECT_TRUE(v.value("vatOn").toBool());

    r.vatRate = 15;
    r.paid = 0;
    v = InvoiceHtml::values(r, A4Format::normal);
    EXPECT_EQ(v.value("taxRate").toString(), QStringLiteral("15"));
    EXPECT_EQ(v.value("remaining").toString(), QStringLiteral("100.00"));
    EXPECT_TRUE(v.value("hasRemaining").toBool());
    EXPECT_FALSE(v.value("showPay").toBool());

    // What the membership wallet paid is not owed.
    r.paid = 80;
    r.membershipAmount = 20;
    v = InvoiceHtml::values(r, A4Format::normal);
    // 100 - 80 paid - 20 from the wallet leaves 0, which no longer counts as a remainder.
    EXPECT_EQ(v.value("remaining").toString(), QStringLiteral("0.00"));
    EXPECT_FALSE(v.value("hasRemaining").toBool());
    r.paid = 0;
    r.membershipAmount = 0;

    r.vatRate = 0;
    r.vatAmount = 0;
    v = InvoiceHtml::values(r, A4Format::normal);
    EXPECT_FALSE(v.value("vatOn").toBool());
    // With neither VAT nor a discount there is no separate amount before tax to show; the discount
    // set below is enough to bring it back.
    EXPECT_FALSE(v.value("showBeforeTax").toBool());
    r.discount = 5;
    v = InvoiceHtml::values(r, A4Format::normal);
    EXPECT_TRUE(v.value("hasDiscount").toBool());
    EXPECT_TRUE(v.value("showBeforeTax").toBool());
}

// The discount is spread over the lines by their share of the gross and VAT is worked out per
// line, both rounded to two decimals. The last line instead gets what is left of the invoice
// totals, so the printed columns add up exactly.
TEST(InvoiceHtml, TheLastLineTakesTheRoundingDifferences)
{
    struct Case {
        const char *name;
        QList<double> lineTotals;
        double gross, discount, vat;
        QStringList taxable, vatOf, amount;
    };
    // In the worked example the first line bears 50/80 of 10, or 6.25, leaving 43.75; its VAT is
    // 6.56 and the last line gets 10.50 - 6.56 = 3.94. In "thirds" two lines come to 6.67, so the
    // last gets 20 - 13.34 = 6.66 and VAT of 3.01 - 2.00 = 1.01. A single line is also the last
    // one and takes the totals whole.
    const QList<Case> cases{
        {"worked example", {50, 30}, 80, 10, 10.5, {"43.75", "26.25"}, {"6.56", "3.94"}, {"50.31", "30.19"}},
        {"thirds",
         {10, 10, 10},
         30,
         10,
         3.01,
         {"6.67", "6.67", "6.66"},
         {"1.00", "1.00", "1.01"},
         {"7.67", "7.67", "7.67"}},
        {"one line", {99.99}, 99.99, 0.99, 14.85, {"99.00"}, {"14.85"}, {"113.85"}},
    };
    for (const Case &c : cases) {
        ReceiptData r = bareReceipt();
        for (double total : c.lineTotals)
            r.lines.append({QStringLiteral("x"), 1, total, total, QString(), 0});
        r.subtotalGross = c.gross;
        r.discount = c.discount;
        r.vatAmount = c.vat;
        r.vatRate = 15;
        const QVariantMap v = InvoiceHtml::values(r, A4Format::simplified);
        for (int i = 0; i < c.taxable.size(); ++i) {
            EXPECT_EQ(item(v, i).value("taxable").toString(), c.taxable[i]) << c.name << " line " << i;
            EXPECT_EQ(item(v, i).value("vat").toString(), c.vatOf[i]) << c.name << " line " << i;
            EXPECT_EQ(item(v, i).value("amount").toString(), c.amount[i]) << c.name << " line " << i;
        }
    }
    // Without lines there is no last line to carry a difference, and the list must simply be
    // empty.
    EXPECT_TRUE(InvoiceHtml::values(bareReceipt(), A4Format::simplified).value("items").toList().isEmpty());
}

TEST(InvoiceHtml, DatesAreLocalWithLatinDigits)
{
    // Has to be in force before the values are built, since the conversion to local time happens
    // there.
    LocalZone riyadh("Asia/Riyadh"); // UTC+3 all year
    ReceiptData r = bareReceipt();
    r.createdAt = QDateTime(QDate(2026, 3, 14), QTime(21, 30), Qt::UTC);
    const QVariantMap v = InvoiceHtml::values(r, A4Format::simplified);
    // 21:30 UTC is 00:30 on the next day in this zone, so a date formatted without conversion
    // would still show the 14th.
    EXPECT_EQ(v.value("dateStr").toString(), QStringLiteral("15 مارس 2026"));
    EXPECT_EQ(v.value("dateTimeStr").toString(), QStringLiteral("2026-03-15 00:30"));
}

TEST(InvoiceHtml, StampStyle)
{
    struct Case {
        double x, y, scale;
        const char *style;
    };
    // Positions are fractions of the page written as percentages with one decimal. The side is 140
    // pixels times the scale: 140 x 1.25 = 175, 140 x 0.3 = 42 and 140 x 2.5 = 350.
    for (const Case &c : {Case{0.125, 0.5, 1.25, "left:12.5%;top:50.0%;width:175px;height:175px;"},
                          Case{0, 1, 0.3, "left:0.0%;top:100.0%;width:42px;height:42px;"},
                          Case{0.83, 0.78, 2.5, "left:83.0%;top:78.0%;width:350px;height:350px;"}}) {
        ReceiptData r = bareReceipt();
        // Any stamp will do, but there must be one: without it the style stays empty.
        r.stamp = QStringLiteral("data:image/png;base64,AAAA");
        r.stampX = c.x;
        r.stampY = c.y;
        r.stampScale = c.scale;
        EXPECT_EQ(InvoiceHtml::values(r, A4Format::simplified).value("stampStyle").toString(),
                  QString::fromLatin1(c.style));
    }
}

TEST(InvoiceHtml, BlankCustomFieldsAreLeftOut)
{
    ReceiptData r = bareReceipt();
    // A value of nothing but spaces counts as blank. Trimming serves only that decision, so " 7 "
    // is passed on with its spaces.
    r.customFields = ReceiptCustomFields{{"empty", "   "}, {"table", " 7 "}, {"waiter", "Sami"}};
    QVariantMap v = InvoiceHtml::values(r, A4Format::simplified);
    const QVariantList fields = v.value("customFields").toList();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].toMap().value("label").toString(), QStringLiteral("table"));
    EXPECT_EQ(fields[0].toMap().value("value").toString(), QStringLiteral(" 7 ")); // untrimmed
    EXPECT_EQ(fields[1].toMap().value("label").toString(), QStringLiteral("waiter"));
    EXPECT_TRUE(v.value("hasCustomFields").toBool());

    r.customFields = ReceiptCustomFields{{"empty", "  "}};
    v = InvoiceHtml::values(r, A4Format::simplified);
    EXPECT_TRUE(v.value("customFields").toList().isEmpty());
    // The flag follows the filtered list and not the receipt's own, otherwise a heading could
    // appear above no fields.
    EXPECT_FALSE(v.value("hasCustomFields").toBool());
}

TEST(InvoiceHtml, TheQrCodeGoesOnSimplifiedInvoicesOnlyAndScans)
{
    const ReceiptData r = test::sampleReceipt();
    const QString svg = InvoiceHtml::values(r, A4Format::simplified).value("qr").toString();
    EXPECT_TRUE(svg.contains(QStringLiteral("viewBox=\"0 0 116 116\"")));
    // The whole code is drawn as a single path rather than one element per module.
    EXPECT_EQ(svg.count(QStringLiteral("<path")), 1);

    QSvgRenderer renderer(svg.toUtf8());
    ASSERT_TRUE(renderer.isValid());
    // 464 is four times the 116 units of the view box, so each unit covers exactly four pixels and
    // the edges stay sharp for the reader.
    QImage picture(464, 464, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the reader needs a light background around the dark
    // modules.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    renderer.render(&painter);
    // Painting has to be finished before the picture is read.
    painter.end();
    const QList<test::FoundQr> found = test::readQrCodes(picture);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].text, *r.zatcaQr);

    // The normal format leaves the code out even though the receipt has the text for it; an empty
    // text leaves it out of the simplified format as well.
    EXPECT_TRUE(isFalse(InvoiceHtml::values(r, A4Format::normal).value("qr")));
    ReceiptData noText = r;
    noText.zatcaQr = QString();
    EXPECT_TRUE(isFalse(InvoiceHtml::values(noText, A4Format::simplified).value("qr")));
}

TEST(InvoiceHtml, OutsideTextIsEscapedInTheFixtureTemplates)
{
    ReceiptData r = test::sampleReceipt();
    // Each text that comes from outside carries markup or quotes of its own, so a field inserted
    // without escaping shows up in the checks below.
    r.customerName = QStringLiteral("<script>alert('x')</script>");
    r.notes = QStringLiteral("A & B \"quoted\"");
    r.customFields = ReceiptCustomFields{{QStringLiteral("<i>label</i>"), QStringLiteral("<b>v</b>")}};
    r.lines[0].name = QStringLiteral("<img src=x>");
    for (const char *name : {"tax.html", "normal.html"}) {
        const QString html = InvoiceHtml::build(r, A4Format::simplified, a4FixtureTemplate(name));
        EXPECT_FALSE(html.contains(QStringLiteral("<script>"))) << name;
        EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(&apos;x&apos;)&lt;/script&gt;"))) << name;
        EXPECT_TRUE(html.contains(QStringLiteral("A &amp; B &quot;quoted&quot;"))) << name;
        EXPECT_TRUE(html.contains(QStringLiteral("&lt;i&gt;label&lt;/i&gt;: &lt;b&gt;v&lt;/b&gt;"))) << name;
        EXPECT_TRUE(html.contains(QStringLiteral("&lt;img src=x&gt;"))) << name;
        EXPECT_TRUE(html.contains(QStringLiteral("@font-face{font-family:'Cairo'"))) << name;
        EXPECT_TRUE(html.contains(QStringLiteral("INV-2026-0042"))) << name;
    }
    // The QR code is markup the program generates itself, so it has to reach the page unescaped,
    // or the reader of the invoice would see its source text.
    const QString tax = InvoiceHtml::build(r, A4Format::simplified, a4FixtureTemplate("tax.html"));
    EXPECT_TRUE(tax.contains(QStringLiteral("<svg xmlns=")));
}

TEST(InvoiceHtml, ATemplateThatDoesNotParseFails)
{
    // The three templates are a section left open, a close without an opening, and a close that
    // names another section.
    for (const char *templ : {"{{#items}}<tr>", "{{/items}}", "{{#a}}{{/b}}"})
        EXPECT_THROW(InvoiceHtml::build(bareReceipt(), A4Format::normal, QString::fromLatin1(templ)),
                     InvoiceTemplateError)
            << templ;
    // An unknown key is not a parse error; it prints nothing and the text around it stays.
    EXPECT_EQ(InvoiceHtml::build(bareReceipt(), A4Format::normal, QStringLiteral("{{unknownKey}}ok")),
              QStringLiteral("ok"));
}

TEST(InvoiceHtml, TheFontRuleIsBuiltOnceAndRetriedWhileTheFileIsMissing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cairo.ttf"));
    InvoiceHtml::setFontFile(path);
    // An empty result for a missing file must not be kept, or the font written below would never
    // be picked up.
    EXPECT_EQ(InvoiceHtml::fontFace(), QString());
    EXPECT_EQ(InvoiceHtml::values(bareReceipt(), A4Format::normal).value("fontFace").toString(), QString());

    QFile font(path);
    ASSERT_TRUE(font.open(QIODevice::WriteOnly));
    font.write("font bytes");
    font.close();
    const QString rule = InvoiceHtml::fontFace();
    EXPECT_EQ(rule, QStringLiteral("@font-face{font-family:'Cairo';font-style:normal;font-weight:100 900;"
                                   "src:url(data:font/ttf;base64,") +
                        QString::fromLatin1(QByteArray("font bytes").toBase64()) +
                        QStringLiteral(") format('truetype');}"));
    QFile::remove(path);
    EXPECT_EQ(InvoiceHtml::fontFace(), rule); // kept for the process

    // Choosing another file has to discard the kept rule, which the size proves: the small rule
    // from above is far below 100,000 characters. It also puts a real font back for tests that run
    // later in this process.
    InvoiceHtml::setFontFile(QStringLiteral(TAMRIK_DATA_DIR "/assets/fonts/Cairo.ttf"));
    EXPECT_GT(InvoiceHtml::fontFace().size(), 100'000);
}
