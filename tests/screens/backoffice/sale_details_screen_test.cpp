/*
 * Tests the sale details page in two layers. The static helpers that make phone numbers, links,
 * file names and receipt data are called directly with chosen input; the page itself runs in a
 * cashier window against a test back office, with printing, PDF sharing and URL opening recorded
 * by fakes. A typical page test puts a sale in the office, sets the fakes' answers, calls open,
 * taps a button by its object name and waits for the recorded effect. A4Printer::needsTemplate and
 * the toast durations outlive a test, so the page fixture sets them before each one and resets
 * them after it.
 */
#include "screens/backoffice/sale_details_screen.h"

#include "components/app_toast.h"
#include "components/loading_body.h"
#include "components/page_title_bar.h"
#include "components/records_grid.h"
#include "components/records_model.h"
#include "core/money.h"
#include "printing/a4_printer.h"
#include "screens/backoffice/return_create_screen.h"
#include "screens/backoffice/sale_details_fixture.h"
#include "support/column_ink.h"
#include "support/contrast.h"
#include "support/glyph_ink.h"

#include <QScrollArea>
#include <QScrollBar>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// What the test main points every client at; the public invoice pages hang off its origin.
const QString kPublicOrigin = QStringLiteral("http://127.0.0.1:9");

using Outcome = FakeUrlOpener::Outcome;

// --- the pure parts -------------------------------------------------------------------------------

struct PhoneCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char *name;
    std::optional<QString> phone;
    // Empty when no usable number can be made of the phone.
    std::optional<QString> digits;
};

class SaleDetailsPhone : public ::testing::TestWithParam<PhoneCase>
{
};

TEST_P(SaleDetailsPhone, NormalisesForTheWhatsAppLink)
{
    EXPECT_EQ(SaleDetailsScreen::_waPhone(GetParam().phone), GetParam().digits);
}

// By these cases, blanks and the plus sign are dropped, a leading 00 or local 0 goes, and a
// nine-digit number starting with 5 gains 966: 0501234567 becomes 501234567 and then 966501234567.
// Eight and fifteen digits are kept, while five and sixteen are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SaleDetailsPhone,
    ::testing::Values(
        PhoneCase{"none", std::nullopt, std::nullopt},
        PhoneCase{"plusBlanksAndCountryCode", QStringLiteral("+966 50 123 4567"), QStringLiteral("966501234567")},
        PhoneCase{"localMobile", QStringLiteral("0501234567"), QStringLiteral("966501234567")},
        PhoneCase{"doubleZeroCountryCode", QStringLiteral("00966501234567"), QStringLiteral("966501234567")},
        PhoneCase{"nineDigitsStartingFive", QStringLiteral("501234567"), QStringLiteral("966501234567")},
        PhoneCase{"doubleZeroThenLocalZero", QStringLiteral("00501234567"), QStringLiteral("966501234567")},
        PhoneCase{"eightDigitsKept", QStringLiteral("12345678"), QStringLiteral("12345678")},
        PhoneCase{"fifteenDigitsKept", QStringLiteral("123456789012345"), QStringLiteral("123456789012345")},
        PhoneCase{"fiveTooFew", QStringLiteral("12345"), std::nullopt},
        PhoneCase{"sixteenTooMany", QStringLiteral("1234567890123456"), std::nullopt},
        PhoneCase{"noDigits", QStringLiteral("call me"), std::nullopt},
        // Only ASCII digits count: Arabic-Indic ones are dropped, not folded.
        PhoneCase{"arabicIndicDigits", QStringLiteral("٠٥٠١٢٣٤٥٦٧"), std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SaleDetailsLinks, WhatsAppLinkKeepsTheUriComponentMarksAndDecodesToTheMessage)
{
    const QString message = QStringLiteral("فاتورة (INV-1)!\nالإجمالي: *1,150.00* ر.س 'ok' a+b&c#d");
    const QByteArray link = SaleDetailsScreen::_whatsAppLink(QStringLiteral("966501234567"), message);
    EXPECT_TRUE(link.startsWith("https://wa.me/966501234567?text=")) << link.constData();
    // Skips the six characters of ?text= to leave only the encoded message.
    const QByteArray text = link.mid(link.indexOf("?text=") + 6);
    // These marks stay bare, as encodeURIComponent leaves them. The list after this one has
    // characters that would change the query value if left bare: & starts another parameter, #
    // starts the fragment, and + may be read as a blank.
    for (const char *kept : {"(", ")", "!", "*", "'"})
        EXPECT_TRUE(text.contains(kept)) << kept;
    for (const char *escaped : {"%0A", "%2B", "%26", "%23", "%20", "%2C"})
        EXPECT_TRUE(text.contains(escaped)) << escaped;
    // fromPercentEncoding leaves a plus sign alone, so this match also proves that blanks were
    // sent as %20.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(text)), message);

    // The opener parses it strictly and reads it back unchanged.
    const QUrl url = QUrl::fromEncoded(link, QUrl::StrictMode);
    ASSERT_TRUE(url.isValid());
    // An opener that passes the link through QUrl must get the same escapes back, or the message
    // would arrive altered.
    EXPECT_EQ(url.toEncoded(), link);

    // Without a number the link names no recipient, and the sender picks one in WhatsApp.
    EXPECT_EQ(SaleDetailsScreen::_whatsAppLink(std::nullopt, QStringLiteral("hi")),
              QByteArray("https://wa.me/?text=hi"));
}

struct PublicUrlCase {
    const char *name;
    QString base;
    QString id;
    // Empty when no page address can be formed for the id.
    std::optional<QByteArray> url;
};

class SaleDetailsPublicUrl : public ::testing::TestWithParam<PublicUrlCase>
{
};

TEST_P(SaleDetailsPublicUrl, IsTheOriginThenTheInvoicePath)
{
    EXPECT_EQ(SaleDetailsScreen::_publicInvoiceUrl(GetParam().base, GetParam().id), GetParam().url);
}

// The API path of the base is replaced, not extended: /api/v1, with or without a final slash,
// gives way to /invoice/. The id is escaped into one path segment, so a/b?c#d cannot add a folder,
// a query or a fragment. An id of two dots gives none, because URL handling would resolve it as
// the parent folder.
INSTANTIATE_TEST_SUITE_P(
    Table, SaleDetailsPublicUrl,
    ::testing::Values(PublicUrlCase{"base", QStringLiteral("https://pos.example/api/v1"), QStringLiteral("s-1"),
                                    QByteArray("https://pos.example/invoice/s-1")},
                      PublicUrlCase{"baseWithFinalSlash", QStringLiteral("https://pos.example/api/v1/"),
                                    QStringLiteral("s-1"), QByteArray("https://pos.example/invoice/s-1")},
                      PublicUrlCase{"idIsOneSegment", QStringLiteral("https://pos.example/api/v1"),
                                    QStringLiteral("a/b?c#d"), QByteArray("https://pos.example/invoice/a%2Fb%3Fc%23d")},
                      PublicUrlCase{"missingIdGivesNone", QStringLiteral("https://pos.example/api/v1"), QString(),
                                    std::nullopt},
                      PublicUrlCase{"dotsGiveNone", QStringLiteral("https://pos.example/api/v1"), QStringLiteral(".."),
                                    std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SaleDetailsLinks, PdfFileNameReplacesWhatAFileNameCannotHold)
{
    EXPECT_EQ(SaleDetailsScreen::_pdfFileName(QStringLiteral("INV-1001")), QStringLiteral("فاتورة-INV-1001.pdf"));
    // Each separator, wildcard, quote, bracket, bar, tab and line break becomes one hyphen. Dots
    // stay, so ../a turns into ..-a, which no longer names a folder.
    EXPECT_EQ(SaleDetailsScreen::_pdfFileName(QStringLiteral("../a\\b:c*d?e\"f<g>h|i\tj\nk")),
              QStringLiteral("فاتورة-..-a-b-c-d-e-f-g-h-i-j-k.pdf"));
}

TEST(SaleDetailsLinks, ALongPdfFileNameIsCutWholeCharactersFirstAndKeepsItsExtension)
{
    const QString prefix = QStringLiteral("فاتورة-");
    struct Case {
        const char *name;
        QString invoiceNumber;
        qsizetype unit; // UTF-16 units of one character of the number
    };
    // Each number here is too long. The prefix takes 13 UTF-8 bytes and the extension 4, which
    // leaves 183 of the 200. That holds 183 Latin digits at 1 byte, 91 Arabic letters at 2, 45
    // emoji at 4 or 22 flags at 8.
    const QList<Case> cases{{"latin", QString(300, QLatin1Char('7')), 1},
                            {"arabic", QString(150, QChar(0x0645)), 1},
                            {"emoji", QStringLiteral("😀").repeated(80), 2},
                            {"flags", QStringLiteral("🇸🇦").repeated(40), 4}};
    for (const Case &c : cases) {
        const QString name = SaleDetailsScreen::_pdfFileName(c.invoiceNumber);
        const QByteArray utf8 = name.toUtf8();
        EXPECT_LE(utf8.size(), 200) << c.name;
        // A character takes at most 8 bytes here, so a cut at a character's end leaves fewer than
        // 8 unused. The flags come closest, with 17 + 176 = 193 bytes.
        EXPECT_GT(utf8.size(), 200 - 8) << c.name << ": no more cut than one character";
        // A lone half of a surrogate pair would not survive the trip through UTF-8, so this
        // catches an emoji cut in two.
        EXPECT_EQ(QString::fromUtf8(utf8), name) << c.name;
        EXPECT_TRUE(name.startsWith(prefix)) << c.name;
        ASSERT_TRUE(name.endsWith(QStringLiteral(".pdf"))) << c.name;
        const QString kept = name.mid(prefix.size(), name.size() - prefix.size() - 4);
        EXPECT_TRUE(c.invoiceNumber.startsWith(kept)) << c.name;
        // A flag is two code points of two units each. Half a flag is still valid UTF-16 and
        // passes the round trip above, so its length must divide by 4.
        EXPECT_EQ(kept.size() % c.unit, 0) << c.name << ": a character was split";
    }
    // A number of exactly 183 bytes makes a name of exactly 200, which must pass uncut: the limit
    // is inclusive.
    const QString fits(200 - QStringLiteral("فاتورة-.pdf").toUtf8().size(), QLatin1Char('x'));
    EXPECT_EQ(SaleDetailsScreen::_pdfFileName(fits), prefix + fits + QStringLiteral(".pdf"));
}

// Gives a sale whose figures agree: 2 × 50 less 10 is 90, 15% tax adds 13.5, and the total is
// 103.5. The 50 paid and the 20 from the membership leave part of it due, hence the partially paid
// status.
Sale sampleSale()
{
    Sale s;
    s.id = QStringLiteral("s1");
    s.invoiceNumber = QStringLiteral("INV-1");
    s.createdAt = QDateTime(QDate(2026, 1, 15), QTime(9, 5));
    s.subtotal = 90;
    s.discountAmount = 10;
    s.taxAmount = 13.5;
    s.taxRate = 15;
    s.totalAmount = 103.5;
    s.paidAmount = 50;
    s.membershipAmount = 20;
    s.paymentMethod = QStringLiteral("card");
    s.status = QStringLiteral("partially_paid");
    s.customerName = QStringLiteral("Ali");
    s.notes = QStringLiteral("gift");
    SaleItemLine line;
    line.name = QStringLiteral("Tea");
    line.quantity = 2;
    line.unitPrice = 50;
    line.discountAmount = 10;
    line.totalPrice = 90;
    s.items = {line};
    s.customFields = CustomFields{{QStringLiteral("Car"), QStringLiteral("ABC 123")}};
    return s;
}

TEST(SaleDetailsReceipt, FillsThePrintModelFromTheSaleAndTheSeller)
{
    const LanguageScope english(QStringLiteral("en")); // the labels stay Arabic anyway
    Sale sale = sampleSale();
    // Set to show that the receipt does not carry it over: unsynced is expected to be false below.
    sale.unsynced = true;

    const ReceiptData bare = SaleDetailsScreen::_receiptFor(sale, std::nullopt);
    EXPECT_EQ(bare.storeName, QStringLiteral("تمريك"));
    EXPECT_EQ(bare.taxNumber, QString());
    // The sale's subtotal of 90 is after the discount, while the receipt gives it before: 90 + 10
    // is 100.
    EXPECT_EQ(bare.subtotalGross, 100);
    EXPECT_EQ(bare.discount, 10);
    EXPECT_EQ(bare.vatAmount, 13.5);
    EXPECT_EQ(bare.vatRate, 15);
    EXPECT_TRUE(bare.taxEnabled);
    EXPECT_EQ(bare.total, 103.5);
    EXPECT_EQ(bare.paid, 50);
    EXPECT_EQ(bare.membershipAmount, 20);
    EXPECT_EQ(bare.paymentLabel, QStringLiteral("بطاقة"));
    EXPECT_EQ(bare.statusLabel, statusLabelAr(QStringLiteral("partially_paid")));
    EXPECT_FALSE(bare.unsynced);
    EXPECT_EQ(bare.customerName, QStringLiteral("Ali"));
    EXPECT_EQ(bare.notes, QStringLiteral("gift"));
    EXPECT_EQ(bare.customFields, sale.customFields);
    EXPECT_FALSE(bare.address);
    EXPECT_FALSE(bare.zatcaQr); // no VAT number to build one from
    // These are the stamp's place and scale when no seller gives them.
    EXPECT_EQ(bare.stampX, 0.83);
    EXPECT_EQ(bare.stampY, 0.78);
    EXPECT_EQ(bare.stampScale, 1);
    ASSERT_EQ(bare.lines.size(), 1);
    EXPECT_EQ(bare.lines[0].qty, 2);
    EXPECT_EQ(bare.lines[0].lineTotal, 90);
    EXPECT_EQ(bare.lines[0].lineDiscount, 10);
    EXPECT_EQ(bare.lines[0].notes, QString());

    Company company;
    company.name = QStringLiteral("Corner Shop");
    company.taxNumber = QStringLiteral("300000000000003");
    company.address = QStringLiteral("Riyadh");
    // The position sits under an a4 key, and its three values replace the defaults checked above.
    company.stampPosition = QJsonObject{
        {QStringLiteral("a4"),
         QJsonObject{{QStringLiteral("x"), 0.5}, {QStringLiteral("y"), 0.4}, {QStringLiteral("scale"), 2}}}};
    // With neither a tax amount nor a rate, the receipt turns tax off.
    sale.taxAmount = 0;
    sale.taxRate = 0;
    // A payment method without a known label is shown by its raw value.
    sale.paymentMethod = QStringLiteral("voucher");
    const ReceiptData full = SaleDetailsScreen::_receiptFor(sale, company);
    EXPECT_EQ(full.storeName, QStringLiteral("Corner Shop"));
    EXPECT_EQ(full.taxNumber, QStringLiteral("300000000000003"));
    EXPECT_EQ(full.address, QStringLiteral("Riyadh"));
    EXPECT_FALSE(full.taxEnabled);
    EXPECT_EQ(full.paymentLabel, QStringLiteral("voucher"));
    EXPECT_EQ(full.stampX, 0.5);
    EXPECT_EQ(full.stampY, 0.4);
    EXPECT_EQ(full.stampScale, 2);
}

// --- the page ------------------------------------------------------------------------------------

class SaleDetailsTest : public SaleDetailsPageTest
{
protected:
    void SetUp() override
    {
        SaleDetailsPageTest::SetUp();
        toastDurations() = {1, 60000}; // toasts stay while a case reads them
        // This flag is static, so a value left by another test would change which toast a failed
        // print gives.
        A4Printer::needsTemplate = false;
    }
    void TearDown() override
    {
        toastDurations() = {};
        A4Printer::needsTemplate = false;
        SaleDetailsPageTest::TearDown();
    }

    // Adds a fully paid sale that open() finds by its default id: 2.5 × 400 is 1000, and 15% tax
    // makes 1150. An entry in fields replaces the default of the same key as a whole. Nested
    // objects are not merged, so a test that passes items must give complete lines.
    QJsonObject addSale(QJsonObject fields = {})
    {
        QJsonObject sale{{QStringLiteral("id"), QStringLiteral("s1")},
                         {QStringLiteral("invoiceNumber"), QStringLiteral("INV-1")},
                         {QStringLiteral("status"), QStringLiteral("paid")},
                         {QStringLiteral("paymentMethod"), QStringLiteral("cash")},
                         {QStringLiteral("subtotal"), 1000},
                         {QStringLiteral("discountAmount"), 0},
                         {QStringLiteral("taxRate"), 15},
                         {QStringLiteral("taxAmount"), 150},
                         {QStringLiteral("totalAmount"), 1150},
                         {QStringLiteral("paidAmount"), 1150},
                         {QStringLiteral("createdAt"), QStringLiteral("2026-01-15T09:05:00.000Z")},
                         {QStringLiteral("items"),
                          QJsonArray{QJsonObject{
                              {QStringLiteral("product"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Tea")},
                                                                      {QStringLiteral("sku"), QStringLiteral("T-1")}}},
                              {QStringLiteral("quantity"), 2.5},
                              {QStringLiteral("unitPrice"), 400},
                              {QStringLiteral("discountAmount"), 0},
                              {QStringLiteral("totalPrice"), 1000},
                              {QStringLiteral("notes"), QStringLiteral("no sugar")}}}}};
        for (auto it = fields.begin(); it != fields.end(); ++it)
            sale.insert(it.key(), it.value());
        return office.addRecord(TestBackOffice::kSales, sale);
    }

    // The value under a fact's label.
    QString valueOf(const QString &fact)
    {
        // A missing widget gives a marker text and no crash, so a test can also assert that a fact
        // is not shown.
        QWidget *item = page->findChild<QWidget *>(fact);
        if (!item)
            return QStringLiteral("<none>");
        // Takes the last label found in the item, which relies on the value coming after its
        // caption.
        return item->findChildren<QLabel *>().last()->text();
    }
    QString totalText(const QString &row)
    {
        QWidget *w = page->findChild<QWidget *>(row);
        if (!w)
            return QStringLiteral("<none>");
        QStringList parts;
        // The texts of the row's labels are joined without their direction marks, so a caption and
        // its amount compare as one plain string.
        for (QLabel *l : w->findChildren<QLabel *>())
            parts.append(withoutBidiMarks(l->text()));
        return parts.join(QString());
    }
};

TEST_F(SaleDetailsTest, ShowsTheFactsLinesAndTotalsOfTheServicesSale)
{
    // The amounts do not add up (1000 and 150 do not make 100.005), so the rows below match only
    // if the page shows the service's figures without computing its own.
    addSale({{QStringLiteral("customer"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Ali")}}},
             {QStringLiteral("warehouse"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Main")}}},
             {QStringLiteral("notes"), QStringLiteral("deliver at 5")},
             {QStringLiteral("taxRate"), 7.5},
             {QStringLiteral("totalAmount"), 100.005},
             {QStringLiteral("paidAmount"), 100}});
    open();
    EXPECT_EQ(valueOf(QStringLiteral("factCustomer")), QStringLiteral("Ali"));
    EXPECT_EQ(valueOf(QStringLiteral("factBranch")), QStringLiteral("Main"));
    EXPECT_EQ(valueOf(QStringLiteral("factStatus")), QStringLiteral("Paid"));
    EXPECT_EQ(valueOf(QStringLiteral("factPayment")), QStringLiteral("Cash"));
    // The UTC time is shown in local time here. The expected text is converted the same way, so
    // the test does not depend on the machine's time zone.
    EXPECT_EQ(valueOf(QStringLiteral("factDate")),
              QDateTime(QDate(2026, 1, 15), QTime(9, 5), Qt::UTC).toLocalTime().toString("yyyy-MM-dd  HH:mm"));
    EXPECT_EQ(valueOf(QStringLiteral("factNote")), QStringLiteral("deliver at 5"));

    const RecordsModel *items = page->findChild<RecordsGrid *>(QStringLiteral("saleItems"))->records();
    ASSERT_EQ(items->rowCount(), 1);
    auto cell = [&](int column) { return test::withoutBidiMarks(items->data(items->index(0, column)).toString()); };
    // The SKU follows the name in brackets, and the line's note goes on a second line after a plus
    // sign.
    EXPECT_EQ(cell(0), QStringLiteral("Tea (T-1)\n+ no sugar"));
    EXPECT_EQ(cell(1), QStringLiteral("2.50"));
    EXPECT_EQ(cell(2), QStringLiteral("400.00"));
    EXPECT_EQ(cell(4), QStringLiteral("1,000.00"));

    EXPECT_EQ(totalText(QStringLiteral("totalBeforeTax")), QStringLiteral("Total before tax: 1,000.00 ر.س"));
    EXPECT_EQ(totalText(QStringLiteral("totalTax")), QStringLiteral("Tax (7.50%): 150.00 ر.س"));
    // Half a hundredth rounds up: 100.005 shows as 100.01.
    EXPECT_EQ(totalText(QStringLiteral("totalFinal")), QStringLiteral("Final total: 100.01 ر.س"));
    EXPECT_EQ(totalText(QStringLiteral("totalPaid")), QStringLiteral("Paid: 100.00 ر.س"));
    // 0.005 left is not above 0.009.
    EXPECT_EQ(totalText(QStringLiteral("totalRemaining")), QStringLiteral("<none>"));
}

TEST_F(SaleDetailsTest, WhatTheMembershipWalletPaidIsNotRemaining)
{
    struct Case {
        const char *id;
        double paid;
        std::optional<double> wallet;
        std::optional<double> remaining;
    };
    // The remaining amount is the total less what was paid and what the wallet covered: 1419.68 −
    // 1000 − 120 is 299.68. In the first case 1300 + 120 exceeds the total by 0.32, so there is no
    // row. Without the wallet, 119.68 stays due.
    const std::vector<Case> cases = {
        {"wallet-and-cash", 1300, 120, std::nullopt},
        {"wallet-and-part", 1000, 120, 299.68},
        {"no-wallet", 1300, std::nullopt, 119.68},
    };
    for (const Case &c : cases) {
        QJsonObject fields{{QStringLiteral("id"), QLatin1String(c.id)},
                           {QStringLiteral("totalAmount"), 1419.68},
                           {QStringLiteral("paidAmount"), c.paid}};
        if (c.wallet)
            fields.insert(QStringLiteral("membershipAmount"), *c.wallet);
        addSale(fields);
        open(QLatin1String(c.id), QLatin1String(c.id));
        EXPECT_EQ(totalText(QStringLiteral("totalPaid")), QStringLiteral("Paid: ") + formatMoneyWithCurrency(c.paid))
            << c.id;
        EXPECT_EQ(totalText(QStringLiteral("totalRemaining")),
                  c.remaining ? QStringLiteral("Remaining: ") + formatMoneyWithCurrency(*c.remaining)
                              : QStringLiteral("<none>"))
            << c.id;
        // The wallet's part has its row, so the rows under the final total add up to it.
        EXPECT_EQ(totalText(QStringLiteral("totalWallet")),
                  c.wallet ? QStringLiteral("Deduct from membership balance: ") + formatMoneyWithCurrency(*c.wallet)
                           : QStringLiteral("<none>"))
            << c.id;
        if (QWidget *wallet = page->findChild<QWidget *>(QStringLiteral("totalWallet")))
            EXPECT_TRUE(wallet->isVisibleTo(page)) << c.id;
        leave();
    }
}

// In Arabic the items' headings stand over their values, at the right end of each column.
TEST_F(SaleDetailsTest, TheItemsHeadingsStandOverTheirValuesInArabic)
{
    // Language and direction are set before the page is built, so that it is made with them. The
    // grid's direction is asserted before the edges are compared, because the comparison assumes
    // right to left.
    useLanguage(QStringLiteral("ar"));
    window->setLayoutDirection(Qt::RightToLeft); // as the program sets it for Arabic
    addSale();
    open();
    auto *grid = page->findChild<RecordsGrid *>(QStringLiteral("saleItems"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->layoutDirection(), Qt::RightToLeft);
    const QList<ColumnInk> columns = columnInk(grid);
    ASSERT_EQ(columns.size(), 5);
    for (int c = 0; c < columns.size(); ++c) {
        const ColumnInk &column = columns.at(c);
        EXPECT_TRUE(column.section.contains(column.heading)) << c;
        // In a right-to-left column the start edge is the right one; heading and value may differ
        // there by at most kSameEdgePx.
        EXPECT_LE(startEdgeGap(column, Qt::RightToLeft), kSameEdgePx)
            << c << ": heading ends at " << column.heading.right() << ", its value at " << column.cell.right();
    }
}

TEST_F(SaleDetailsTest, ThePageScrollsOnlyWhenItIsTallerThanTheWindow)
{
    addSale();
    for (const char *lang : {"en", "ar"}) {
        SCOPED_TRACE(lang);
        useLanguage(QString::fromLatin1(lang));
        for (const int height : {720, 360}) {
            SCOPED_TRACE(height);
            window->resize(1280, height);
            host->setGeometry(0, 0, 1280, height);
            open();
            QApplication::processEvents(); // laid out at the window's size
            auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("saleDetailsScroll"));
            ASSERT_NE(scroll, nullptr);
            // The card of the lines ends above the window's bottom at 720; at 360 it cannot.
            const bool fits = height == 720;
            EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), !fits);
            // The range is checked besides the bar, since a hidden bar alone would not prove that
            // the page cannot scroll.
            EXPECT_EQ(scroll->verticalScrollBar()->maximum() == 0, fits);
            leave();
        }
    }
}

TEST_F(SaleDetailsTest, AQueuedSaleTheServiceDoesNotKnowShowsFromTheQueue)
{
    // The sale is queued but never added to the office, so the lookup by id finds nothing there
    // and the page must turn to the queue.
    await(store.enqueue(queued(QStringLiteral("q-1"))));
    open(QStringLiteral("q-1"), QStringLiteral("Pending sync"));
    // The status has no label and shows as its raw value, while a missing customer and branch get
    // a default text and a dash.
    EXPECT_EQ(valueOf(QStringLiteral("factStatus")), QStringLiteral("pending_sync"));
    EXPECT_EQ(valueOf(QStringLiteral("factPayment")), QStringLiteral("Cash"));
    EXPECT_EQ(valueOf(QStringLiteral("factCustomer")), QStringLiteral("Cash customer"));
    EXPECT_EQ(valueOf(QStringLiteral("factBranch")), QStringLiteral("—"));
    EXPECT_EQ(valueOf(QStringLiteral("factNote")), QStringLiteral("<none>"));
    EXPECT_EQ(totalText(QStringLiteral("totalTax")), QStringLiteral("Tax (0%): 0.00 ر.س"));
    // Nothing counts as paid for this queued sale, so the paid row is left out and the whole total
    // remains.
    EXPECT_EQ(totalText(QStringLiteral("totalPaid")), QStringLiteral("<none>"));
    EXPECT_EQ(totalText(QStringLiteral("totalRemaining")),
              QStringLiteral("Remaining: ") + formatMoneyWithCurrency(page->sale()->totalAmount));
}

TEST_F(SaleDetailsTest, AFailedLoadShowsTheErrorInFull)
{
    office.setFault("GET", QStringLiteral("/sales/:id"), BackOfficeFault::withStatus(500, R"({"message":"db down"})"));
    // open() still returns normally, because a failed load also ends the loading state.
    open(QStringLiteral("gone"), QStringLiteral("INV-9"));
    auto *body = page->findChild<LoadingBody *>();
    const QString text = body->messageLabel()->text();
    EXPECT_TRUE(body->messageLabel()->isVisible());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Couldn't load the invoice\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("db down"))) << text.toStdString();
}

// --- reprints --------------------------------------------------------------------------------------

struct ReprintCase {
    const char *name;
    bool a4;
    bool prints;
    bool templateMissing;
    // True for A4 even when printing fails, since that dialog opens before the outcome is known.
    bool dialogPrinted;
    QString toast; // "" for none
};

class SaleDetailsReprint : public SaleDetailsTest, public ::testing::WithParamInterface<ReprintCase>
{
};

TEST_P(SaleDetailsReprint, DialogAndToastInOrder)
{
    const ReprintCase &c = GetParam();
    printer.printerSettings.format = c.a4 ? PrintFormat::a4 : PrintFormat::thermal;
    printer.receiptResult = c.prints;
    printer.a4Result = c.prints;
    // The job takes 150 ms, long enough to see whether the dialog opens before or after it ends.
    printer.delayMs = 150;
    addSale();
    open();
    // Set after the load, so the reprint must read the flag when it runs and not when the page
    // opened.
    A4Printer::needsTemplate = c.templateMissing;
    tap(QStringLiteral("salePrint"));
    if (c.a4) {
        // The dialog opens at once, before the job has ended; its outcome arrives later.
        ASSERT_TRUE(waitUntil([&] { return receiptDialog() != nullptr; }, kSlowMachineMs));
        EXPECT_TRUE(toasts().isEmpty());
        ASSERT_TRUE(waitUntil([&] { return printer.calls.size() == 1; }, kSlowMachineMs));
        // Outlasts the 150 ms job, so that its toast, if there is one, is up before the check
        // below.
        spinFor(250);
    } else {
        // Printed first: the dialog waits for the result.
        ASSERT_TRUE(waitUntil([&] { return !printer.calls.isEmpty(); }, kSlowMachineMs));
        // The call is recorded while the job is still running, so no dialog may exist yet.
        EXPECT_EQ(receiptDialog(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return receiptDialog() != nullptr; }, kSlowMachineMs));
    }
    ASSERT_EQ(printer.kinds(), QStringList{QString::fromLatin1(c.a4 ? "a4" : "receipt")});
    // A reprint takes no money, so the drawer stays shut and the dialog below has no change to
    // show.
    EXPECT_FALSE(printer.calls[0].drawer);
    EXPECT_EQ(printer.calls[0].data.invoiceNumber, QStringLiteral("INV-1"));
    ReceiptDialog *dialog = receiptDialog();
    EXPECT_EQ(dialog->printed(), c.dialogPrinted);
    EXPECT_TRUE(dialog->reprint());
    EXPECT_EQ(dialog->change(), 0);
    EXPECT_EQ(toasts(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
}

// One text serves both formats: a missing template is reported this way after a failed A4 print
// and after a failed thermal one.
const QString kTemplateToast =
    QStringLiteral("The print template needs one online sync before A4 invoices can be printed");

// Both failed A4 prints need a toast, because their dialog already stands as printed. A thermal
// failure with the template present gets no toast: its dialog opens after the result and tells it
// through printed().
INSTANTIATE_TEST_SUITE_P(
    Table, SaleDetailsReprint,
    ::testing::Values(ReprintCase{"a4Printed", true, true, false, true, ""},
                      ReprintCase{"a4FailedWithoutTemplate", true, false, true, true, kTemplateToast},
                      ReprintCase{"a4Failed", true, false, false, true,
                                  QStringLiteral("Automatic printing failed — this is an on-screen copy")},
                      ReprintCase{"thermalPrinted", false, true, false, true, ""},
                      ReprintCase{"thermalFailedWithoutTemplate", false, false, true, false, kTemplateToast},
                      ReprintCase{"thermalFailed", false, false, false, false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SaleDetailsTest, CreateReturnShowsOnlyToRolesThatMayCreateReturnsAndOpensTheReturn)
{
    addSale();
    struct Case {
        std::optional<QString> role;
        bool shown;
    };
    for (const Case &c : {Case{QStringLiteral("cashier"), true}, Case{QStringLiteral("admin"), true},
                          Case{QStringLiteral("viewer"), false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.role.value_or(QStringLiteral("nobody")).toStdString());
        // The role is held before open, so the page is built under it. An empty role means that
        // nobody is signed in.
        auth->hold(c.role ? std::optional<AppUser>(HeldAuth::user(*c.role)) : std::nullopt);
        open();
        // For the other roles the button must not exist; a merely hidden one would still be found.
        EXPECT_EQ(page->findChild<QPushButton *>(QStringLiteral("saleReturn")) != nullptr, c.shown);
        leave();
    }

    auth->hold(HeldAuth::user(QStringLiteral("cashier")));
    open();
    tap(QStringLiteral("saleReturn"));
    // The return page goes on top of the same stack, and its title carries the invoice number.
    auto *returnPage = qobject_cast<ReturnCreateScreen *>(stack->top());
    ASSERT_NE(returnPage, nullptr);
    QStringList titleTexts;
    for (const QLabel *label : returnPage->titleBar()->findChildren<QLabel *>())
        titleTexts.append(label->text());
    EXPECT_TRUE(titleTexts.join(QLatin1Char('|')).contains(QStringLiteral("INV-1")))
        << titleTexts.join(QLatin1Char('|')).toStdString();
}

TEST_F(SaleDetailsTest, ARepeatedTapPrintsAgain)
{
    addSale();
    open();
    tap(QStringLiteral("salePrint"));
    ASSERT_TRUE(waitUntil([&] { return receiptDialog() != nullptr; }, kSlowMachineMs));
    // The first dialog has to be gone before the second tap, or the next wait would find it and
    // pass at once.
    receiptDialog()->reject();
    ASSERT_TRUE(waitUntil([&] { return dialogs().isEmpty(); }, kSlowMachineMs));
    tap(QStringLiteral("salePrint"));
    ASSERT_TRUE(waitUntil([&] { return receiptDialog() != nullptr; }, kSlowMachineMs));
    EXPECT_EQ(printer.kinds(), (QStringList{QStringLiteral("receipt"), QStringLiteral("receipt")}));
}

// --- WhatsApp and the opener ---------------------------------------------------------------------------

TEST_F(SaleDetailsTest, WhatsAppOpensTheShareLinkWithTheMessage)
{
    addSale({{QStringLiteral("customer"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Ali")},
                                                      {QStringLiteral("phone"), "050 123 4567"}}}});
    open();
    tap(QStringLiteral("saleWhatsApp"));
    ASSERT_TRUE(waitUntil([&] { return !opener.calls.isEmpty(); }, kSlowMachineMs));
    const QByteArray link = opener.calls[0].url;
    EXPECT_EQ(opener.calls[0].mode, UrlOpener::LaunchMode::ExternalApplication);
    ASSERT_TRUE(link.startsWith("https://wa.me/966501234567?text=")) << link.constData();
    const QString text = QString::fromUtf8(QByteArray::fromPercentEncoding(link.mid(link.indexOf("?text=") + 6)));
    EXPECT_EQ(text,
              QStringLiteral("Invoice INV-1\nTotal: 1,150.00 ر.س\n") + kPublicOrigin + QStringLiteral("/invoice/s1"));
    // Leaves room for an unwanted second launch or a late toast; the first launch worked, so
    // neither may follow.
    spinFor(50);
    EXPECT_EQ(opener.calls.size(), 1);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(SaleDetailsTest, TheArabicMessageAndALinkWithoutAPhone)
{
    useLanguage(QStringLiteral("ar"));
    addSale();
    open();
    tap(QStringLiteral("saleWhatsApp"));
    ASSERT_TRUE(waitUntil([&] { return !opener.calls.isEmpty(); }, kSlowMachineMs));
    const QByteArray link = opener.calls[0].url;
    ASSERT_TRUE(link.startsWith("https://wa.me/?text=")) << link.constData();
    // The 20 characters skipped are the start checked above; what follows is the message.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(link.mid(20))),
              QStringLiteral("فاتورة INV-1\nالإجمالي: 1,150.00 ر.س\n") + kPublicOrigin + QStringLiteral("/invoice/s1"));
}

struct OpenerCase {
    const char *name;
    // The opener's answers, one for each launch in order.
    QList<Outcome> script;
    int calls;
    bool toast;
};

class SaleDetailsOpener : public SaleDetailsTest, public ::testing::WithParamInterface<OpenerCase>
{
};

// A refusal and an exception count the same: either leads from the external launch to the platform
// default, and the toast appears only when that fails too.
TEST_P(SaleDetailsOpener, AsksExternalThenDefaultAndSwallowsErrors)
{
    addSale();
    open();
    opener.script = GetParam().script;
    tap(QStringLiteral("saleWhatsApp"));
    ASSERT_TRUE(waitUntil([&] { return opener.calls.size() == GetParam().calls; }, kSlowMachineMs));
    // Waits past the expected number of calls to catch a third launch or a late toast.
    spinFor(50);
    EXPECT_EQ(opener.calls.size(), GetParam().calls);
    EXPECT_EQ(opener.calls.last().mode, GetParam().calls == 1 ? UrlOpener::LaunchMode::ExternalApplication
                                                              : UrlOpener::LaunchMode::PlatformDefault);
    EXPECT_EQ(toasts(), GetParam().toast ? QStringList{QStringLiteral("Couldn't open WhatsApp")} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Table, SaleDetailsOpener,
                         ::testing::Values(OpenerCase{"externalOpens", {Outcome::Opened}, 1, false},
                                           OpenerCase{"defaultOpens", {Outcome::Refused, Outcome::Opened}, 2, false},
                                           OpenerCase{"externalThrows", {Outcome::Throws, Outcome::Opened}, 2, false},
                                           OpenerCase{"neither", {Outcome::Refused, Outcome::Refused}, 2, true},
                                           OpenerCase{"bothThrow", {Outcome::Throws, Outcome::Throws}, 2, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// --- download --------------------------------------------------------------------------------------

struct DownloadCase {
    const char *name;
    std::optional<QByteArray> pdf;
    std::optional<QString> renderError;
    bool templateMissing;
    // The share's answer when it does not throw. False counts as a failure although the PDF
    // exists.
    bool shareOutcome;
    bool shareFails;
    QString reason; // "" when the PDF was shared and nothing else happens
};

class SaleDetailsDownload : public SaleDetailsTest, public ::testing::WithParamInterface<DownloadCase>
{
};

TEST_P(SaleDetailsDownload, SharesThePdfElseDiagnosesAndOpensThePublicPage)
{
    const DownloadCase &c = GetParam();
    printer.pdfAnswer = c.pdf;
    printer.pdfError = c.renderError;
    pdfPrinting.shareOutcome = c.shareOutcome;
    pdfPrinting.shareFails = c.shareFails;
    // The slash tests both uses of the number: the render gets INV/7 unchanged, while the file
    // name must turn it into INV-7.
    addSale({{QStringLiteral("invoiceNumber"), QStringLiteral("INV/7")}});
    open();
    A4Printer::needsTemplate = c.templateMissing;
    tap(QStringLiteral("saleDownload"));
    ASSERT_TRUE(waitUntil([&] { return !printer.pdfRequests.isEmpty(); }, kSlowMachineMs));
    EXPECT_EQ(printer.pdfRequests[0].invoiceNumber, QStringLiteral("INV/7"));
    if (c.reason.isEmpty()) {
        ASSERT_TRUE(waitUntil([&] { return !pdfPrinting.shared.isEmpty(); }, kSlowMachineMs));
        spinFor(50);
        EXPECT_TRUE(opener.calls.isEmpty());
        EXPECT_TRUE(toasts().isEmpty());
    } else {
        // On failure the page falls back to the public invoice page, and the toast gives the
        // reason after a fixed prefix.
        ASSERT_TRUE(waitUntil([&] { return !opener.calls.isEmpty(); }, kSlowMachineMs));
        EXPECT_EQ(opener.calls[0].url, (kPublicOrigin + QStringLiteral("/invoice/s1")).toUtf8());
        EXPECT_EQ(toasts(), QStringList{QStringLiteral("تشخيص التنزيل ▸ ") + c.reason});
    }
    // A share is recorded even when it is refused or throws, so the record depends only on whether
    // a PDF was made.
    if (c.pdf) {
        ASSERT_EQ(pdfPrinting.shared.size(), 1);
        EXPECT_EQ(pdfPrinting.shared[0].pdf, *c.pdf);
        EXPECT_EQ(pdfPrinting.shared[0].documentName, QStringLiteral("فاتورة-INV-7.pdf"));
    } else {
        EXPECT_TRUE(pdfPrinting.shared.isEmpty());
    }
}

// noTemplate and noPdf both get no file and differ only in the template flag, which decides the
// reason shown. In renderThrows the leading "Exception: " is removed from the error before the
// toast shows it.
INSTANTIATE_TEST_SUITE_P(
    Table, SaleDetailsDownload,
    ::testing::Values(DownloadCase{"shared", QByteArray("%PDF-1.4 x"), std::nullopt, false, true, false, ""},
                      DownloadCase{"shareRefused", QByteArray("%PDF-1.4 x"), std::nullopt, false, false, false,
                                   QStringLiteral("أُنشئ الـPDF لكن تعذّر فتحه (share=false)")},
                      DownloadCase{"shareThrows", QByteArray("%PDF-1.4 x"), std::nullopt, false, true, true,
                                   QStringLiteral("أُنشئ الـPDF لكن فشل فتحه: disk full")},
                      DownloadCase{"noTemplate", std::nullopt, std::nullopt, true, true, false,
                                   QStringLiteral("القالب غير مخزّن (needs sync)")},
                      DownloadCase{"noPdf", std::nullopt, std::nullopt, false, true, false,
                                   QStringLiteral("فشل إنشاء PDF — محرّك العرض (Edge) لم يُنتج ملفًا")},
                      DownloadCase{"renderThrows", std::nullopt, QStringLiteral("Exception: browser crashed"), false,
                                   true, false, QStringLiteral("خطأ أثناء الإنشاء: browser crashed")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SaleDetailsTest, APublicPageThatWillNotOpenIsReportedToo)
{
    printer.pdfAnswer = std::nullopt;
    // A refusal followed by an exception leaves no working launch, so a second toast is due after
    // the download's own.
    opener.script = {Outcome::Refused, Outcome::Throws};
    addSale();
    open();
    tap(QStringLiteral("saleDownload"));
    ASSERT_TRUE(waitUntil([&] { return toasts().size() == 2; }, kSlowMachineMs));
    EXPECT_EQ(toasts()[1], QStringLiteral("Couldn't open the invoice page"));
}

// A render that fails ends the button's work too, and the toast tells why; the next tap tries again.
TEST_F(SaleDetailsTest, AFailedDownloadEndsTheButtonsWorkWithItsReason)
{
    printer.pdfAnswer = std::nullopt;
    printer.delayMs = 200; // the browser's time before it gives up
    addSale();
    open();
    auto *button = page->findChild<QPushButton *>(QStringLiteral("saleDownload"));
    ASSERT_TRUE(button);
    clickWidget(button);
    ASSERT_TRUE(waitUntil([&] { return !printer.pdfRequests.isEmpty(); }, kSlowMachineMs));
    // The request has been made but its answer is still 200 ms away, so the button is busy and no
    // reason is known yet.
    EXPECT_TRUE(downloadShowsWork());
    EXPECT_TRUE(toasts().isEmpty());
    // The busy button keeps its place in the row, beside its neighbours and not over them.
    const QList<QPushButton *> actions =
        page->findChild<QWidget *>(QStringLiteral("saleActions"))->findChildren<QPushButton *>();
    ASSERT_GE(actions.size(), 3);
    // Geometry is relative to the parent, so this comparison relies on the buttons sharing one.
    for (QPushButton *other : actions)
        if (other != button)
            EXPECT_FALSE(other->geometry().intersects(button->geometry())) << other->objectName().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }, kSlowMachineMs));
    // Once the toast is up the button must already be idle, because the user may try again at
    // once.
    EXPECT_TRUE(downloadIsIdle());
    EXPECT_EQ(toasts()[0], QStringLiteral("تشخيص التنزيل ▸ فشل إنشاء PDF — محرّك العرض (Edge) لم يُنتج ملفًا"));
    // Proves that the button takes clicks again: a click on a disabled one would make no second
    // request.
    clickWidget(button);
    ASSERT_TRUE(waitUntil([&] { return printer.pdfRequests.size() == 2; }, kSlowMachineMs));
}

// --- a page left while it waits --------------------------------------------------------------------

TEST_F(SaleDetailsTest, ALoadEndingAfterThePageWentIsDropped)
{
    addSale();
    office.setFault("GET", QStringLiteral("/sales/:id"), BackOfficeFault::delayed(200));
    // Built by hand and not with open(), which would wait for the load to end before the page
    // could be left.
    page = new SaleDetailsScreen(pageScope(), QStringLiteral("s1"), QStringLiteral("INV-1"));
    stack->push(page);
    EXPECT_TRUE(page->loading());
    // leave() waits for the page's destruction, so the delayed answer comes back after the page
    // has ceased to exist.
    leave();
    ASSERT_TRUE(waitUntil([&] { return office.requestCount("GET", QStringLiteral("/sales/:id")) == 1; }));
    spinFor(400); // the answer arrives and finds nobody
    EXPECT_EQ(stack->depth(), 1);
}

TEST_F(SaleDetailsTest, LeavingMidDownloadSilencesTheToastButStillOpensThePublicPage)
{
    // Without a PDF the download falls back to the public page, and the delay of 200 ms leaves
    // time to close the sale page first.
    printer.pdfAnswer = std::nullopt;
    printer.delayMs = 200;
    addSale();
    open();
    tap(QStringLiteral("saleDownload"));
    ASSERT_TRUE(waitUntil([&] { return !printer.pdfRequests.isEmpty(); }, kSlowMachineMs));
    leave();
    // The fallback must outlive the page that started it, while its toast is dropped.
    ASSERT_TRUE(waitUntil([&] { return !opener.calls.isEmpty(); }, kSlowMachineMs));
    EXPECT_EQ(opener.calls[0].url, (kPublicOrigin + QStringLiteral("/invoice/s1")).toUtf8());
    spinFor(50);
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(SaleDetailsTest, LeavingMidThermalReprintShowsNoDialog)
{
    // On an open page these settings give a dialog and the template toast, as in
    // thermalFailedWithoutTemplate; here both must be absent.
    printer.receiptResult = false;
    printer.delayMs = 200;
    A4Printer::needsTemplate = true;
    addSale();
    open();
    tap(QStringLiteral("salePrint"));
    ASSERT_TRUE(waitUntil([&] { return !printer.calls.isEmpty(); }, kSlowMachineMs));
    leave();
    // Twice the job's 200 ms, so the print has time to end before the check that nothing appeared.
    spinFor(400);
    EXPECT_TRUE(dialogs().isEmpty());
    EXPECT_TRUE(toasts().isEmpty());
}

} // namespace
