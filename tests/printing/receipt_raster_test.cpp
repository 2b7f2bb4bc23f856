#include "core/money.h"
#include "printing/receipt_format.h"
#include "printing/receipt_raster.h"
#include "printing/receipt_raster_detail.h"

#include "cairo_fonts.h"
#include "escpos_decoder.h"
#include "golden.h"
#include "qr_reader.h"
#include "sample_receipts.h"
#include "support/svg_picture.h"

#include <QFontInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tamrik;
using namespace tamrik::receipt_raster;
using tamrik::test::decodeEscPos;

namespace {

class ReceiptRasterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(test::registerCairoFonts()); }
};

// Black runs of one picture row as (start, length).
QList<std::pair<int, int>> blackRuns(const QImage &img, int y)
{
    QList<std::pair<int, int>> runs;
    const uchar *line = img.constScanLine(y);
    for (int x = 0; x < img.width();) {
        if (line[x] != 0) {
            ++x;
            continue;
        }
        int end = x;
        while (end < img.width() && line[end] == 0)
            ++end;
        runs.append({x, end - x});
        x = end;
    }
    return runs;
}

// Rows that show the dashed separator, merged into stripes.
int separatorStripes(const QImage &img, int W)
{
    const int dashes = W == 576 ? 39 : 25;
    int stripes = 0;
    bool inStripe = false;
    for (int y = 0; y < img.height(); ++y) {
        const auto runs = blackRuns(img, y);
        bool dashed = runs.size() == dashes && runs.front().first == 20;
        for (const auto &[x, len] : runs)
            dashed = dashed && len == 8;
        if (dashed && !inStripe)
            ++stripes;
        inStripe = dashed;
    }
    return stripes;
}

bool rowsWhite(const QImage &img, int from, int to)
{
    for (int y = from; y < to; ++y)
        if (!blackRuns(img, y).isEmpty())
            return false;
    return true;
}

TEST(ReceiptFormatTest, NumberForms)
{
    const std::vector<std::pair<double, const char *>> qty = {
        {1.25, "1.25"}, {3.0, "3"}, {2.5, "2.5"}, {0.3333, "0.333"}};
    for (const auto &[v, text] : qty)
        EXPECT_EQ(receiptQty(v), QLatin1String(text)) << v;
    EXPECT_EQ(receiptVatRate(15), QStringLiteral("15"));
    EXPECT_EQ(receiptVatRate(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(receiptTime(QDateTime(QDate(2026, 3, 4), QTime(9, 7), Qt::LocalTime)),
              QStringLiteral("2026-03-04  09:07"));
}

TEST_F(ReceiptRasterTest, CairoFacesResolveToTheirOwnWeights)
{
    // Without the Medium and ExtraBold faces Qt would quietly draw 400 and 700.
    QFont medium(QStringLiteral("Cairo"));
    medium.setWeight(QFont::Medium);
    QFont extraBold(QStringLiteral("Cairo"));
    extraBold.setWeight(QFont::ExtraBold);
    EXPECT_EQ(QFontInfo(medium).styleName(), QStringLiteral("Medium"));
    EXPECT_EQ(QFontInfo(extraBold).styleName(), QStringLiteral("ExtraBold"));
}

TEST_F(ReceiptRasterTest, StreamFraming)
{
    struct Case {
        PaperWidth width;
        bool drawer;
        QByteArray head;
    };
    const std::vector<Case> cases = {
        {PaperWidth::mm80, true, QByteArray("\x1B\x70\x00\x19\xFA\x1B\x40\x1D\x76\x30\x00\x48\x00", 13)},
        {PaperWidth::mm80, false, QByteArray("\x1B\x40\x1D\x76\x30\x00\x48\x00", 8)},
        {PaperWidth::mm58, false, QByteArray("\x1B\x40\x1D\x76\x30\x00\x30\x00", 8)},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = ReceiptRaster::build(test::sampleReceipt(), c.drawer, c.width);
        EXPECT_TRUE(bytes.startsWith(c.head)) << bytes.left(16).toHex(' ').toStdString();
        EXPECT_TRUE(bytes.endsWith(QByteArray("\x0A\x0A\x0A\x0A\x0A\x0A\x1D\x56\x00", 9)));
        const auto decoded = decodeEscPos(bytes, dots(c.width));
        EXPECT_EQ(decoded.drawerPulse, c.drawer);
        EXPECT_EQ(decoded.image.width(), dots(c.width));
    }
}

TEST_F(ReceiptRasterTest, BandsSplitAt2048Rows)
{
    // 20 + gap + 20 rows: 2048 fits one block, 2049 needs a second block of one row.
    const auto oneBlock = decodeEscPos(_encode({_gap(2008)}, 576, false), 576);
    EXPECT_EQ(oneBlock.blockRows, QList<int>({2048}));
    const auto twoBlocks = decodeEscPos(_encode({_gap(2009)}, 576, false), 576);
    EXPECT_EQ(twoBlocks.blockRows, QList<int>({2048, 1}));
    // A fractional height is rounded up to the next whole dot.
    EXPECT_EQ(decodeEscPos(_encode({_gap(2008.2)}, 576, false)).blockRows, QList<int>({2048, 1}));

    // An op straddling the band edge is drawn in both bands: the separator still prints once, whole.
    const Ops straddling = {_gap(2018.5), _separator(576)};
    const auto split = decodeEscPos(_encode(straddling, 576, false), 576);
    EXPECT_EQ(split.blockRows.size(), 2);
    EXPECT_EQ(separatorStripes(split.image, 576), 1);
}

TEST_F(ReceiptRasterTest, RasterBlockBitsAndThreshold)
{
    struct Dot {
        QRgb rgba; // written as R, G, B, A bytes
        bool black;
    };
    const std::vector<Dot> dots = {
        {qRgba(0, 0, 0, 255), true},           {qRgba(0x88, 0x88, 0x88, 255), true}, // luminance 136
        {qRgba(0x8C, 0x8C, 0x8C, 255), false},                                       // luminance exactly 140
        {qRgba(0x8B, 0x8C, 0x8C, 255), true},  {qRgba(0, 0, 0, 128), false},         // alpha must be above 128
        {qRgba(0, 0, 0, 129), true},           {qRgba(255, 0, 0, 255), true},        // 0.299 * 255 = 76
        {qRgba(0, 255, 0, 255), false},                                              // 0.587 * 255 = 150
        {qRgba(0, 0, 255, 255), true},                                               // blue counts least
    };
    // Seventeen dots wide: two whole bytes and one of a single dot, whose pad bits stay 0. The dot under
    // test goes to every place in turn, white elsewhere.
    constexpr int kWidth = 17;
    for (const Dot &dot : dots) {
        for (int x = 0; x < kWidth; ++x) {
            QByteArray row(kWidth * 4, char(255));
            row[4 * x] = char(qRed(dot.rgba));
            row[4 * x + 1] = char(qGreen(dot.rgba));
            row[4 * x + 2] = char(qBlue(dot.rgba));
            row[4 * x + 3] = char(qAlpha(dot.rgba));
            const QByteArray block =
                _rasterBlock(reinterpret_cast<const uchar *>(row.constData()), row.size(), kWidth, 1);
            ASSERT_EQ(block.size(), 11);
            EXPECT_EQ(block.left(8), QByteArray("\x1D\x76\x30\x00\x03\x00\x01\x00", 8));
            QByteArray bits(3, '\0');
            if (dot.black)
                bits[x / 8] = char(0x80 >> (x % 8));
            EXPECT_EQ(block.mid(8), bits) << std::hex << dot.rgba << std::dec << " at x = " << x;
        }
    }
    // Rows are bytesPerLine apart: the black dots past the width of the first row are never read.
    QByteArray rows(2 * 24 * 4, char(255));
    rows[0] = rows[1] = rows[2] = 0;
    for (int x = 17; x < 24; ++x)
        rows[4 * x] = rows[4 * x + 1] = rows[4 * x + 2] = 0;
    const QByteArray block = _rasterBlock(reinterpret_cast<const uchar *>(rows.constData()), 24 * 4, 17, 2);
    EXPECT_EQ(block.mid(8), QByteArray("\x80\x00\x00\x00\x00\x00", 6));
}

TEST_F(ReceiptRasterTest, SeparatorDashes)
{
    for (int W : {576, 384}) {
        const QImage band = _renderBand({_separator(W)}, W, 60, 0);
        const auto decoded = decodeEscPos(_encode({_separator(W)}, W, false), W);
        EXPECT_EQ(separatorStripes(decoded.image, W), 1) << W;
        // One row of dashes at y + 10 (the op starts at row 20): 39 on 80 mm, 25 on 58 mm, each 8 dots.
        const auto runs = blackRuns(decoded.image, 30);
        EXPECT_EQ(runs.size(), W == 576 ? 39 : 25);
        EXPECT_EQ(runs.front(), std::make_pair(20, 8));
        EXPECT_EQ(runs[1].first, 34);
        EXPECT_FALSE(band.isNull());
    }
}

TEST_F(ReceiptRasterTest, RowPutsValueLeftAndLabelRight)
{
    const int W = 576;
    const Op row = _row(QStringLiteral("الإجمالي"), formatMoneyWithCurrency(12), W, 22, true);
    const auto picture = decodeEscPos(_encode({row}, W, false), W).image;
    int minX = W, maxX = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (const auto &[x, len] : blackRuns(picture, y)) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x + len - 1);
        }
    EXPECT_LE(minX, 24);     // the value starts at the left margin
    EXPECT_GE(maxX, W - 24); // the label ends at the right margin
    EXPECT_LE(maxX, W - 20);

    // A value too wide for the line squeezes the label to 40 dots; it wraps and the row grows.
    const QString wide = QStringLiteral("1234567890 1234567890 1234567890 12345");
    const Op squeezed = _row(QStringLiteral("الإجمالي الفرعي للطلب"), wide, W, 22, true);
    EXPECT_GT(squeezed.height, 1.5 * row.height);
}

TEST_F(ReceiptRasterTest, SameBytesForEquivalentReceipts)
{
    const ReceiptData base = test::sampleReceipt();
    auto build = [](const ReceiptData &d) { return ReceiptRaster::build(d, false, PaperWidth::mm80); };

    ReceiptData bare = base, dataUri = base, badLogo = base, noLogo = base;
    bare.logo = test::solidLogoBase64();
    dataUri.logo = QStringLiteral("data:image/png;base64,") + test::solidLogoBase64();
    badLogo.logo = QStringLiteral("data:image/png;base64,bm90IGFuIGltYWdl");
    noLogo.logo.reset();
    EXPECT_EQ(build(dataUri), build(bare));
    EXPECT_NE(build(bare), build(noLogo));
    EXPECT_EQ(build(badLogo), build(noLogo));
    ReceiptData emptyLogo = base;
    emptyLogo.logo = QString();
    EXPECT_EQ(build(emptyLogo), build(noLogo));

    ReceiptData blankVat = base, taxOff = base;
    blankVat.taxNumber = QStringLiteral("   ");
    taxOff.taxNumber = QStringLiteral("   ");
    taxOff.taxEnabled = false;
    EXPECT_EQ(build(blankVat), build(taxOff));

    ReceiptData hugeQr = base, noQr = base;
    hugeQr.zatcaQr = QString(5000, QLatin1Char('q'));
    noQr.zatcaQr.reset();
    EXPECT_EQ(build(hugeQr), build(noQr));
    EXPECT_NE(build(base), build(noQr));

    ReceiptData blankField = base, noField = base;
    blankField.customFields = ReceiptCustomFields{{QStringLiteral("رقم الطاولة"), QStringLiteral("  ")}};
    noField.customFields.reset();
    EXPECT_EQ(build(blankField), build(noField));

    ReceiptData kitchen = test::sampleKitchenTicket(), kitchenDressed = kitchen;
    kitchenDressed.logo = test::solidLogoBase64();
    kitchenDressed.total = 99;
    kitchenDressed.subtotalGross = 120;
    kitchenDressed.vatAmount = 14;
    kitchenDressed.zatcaQr = base.zatcaQr;
    kitchenDressed.paymentLabel = QStringLiteral("نقدي");
    for (auto &line : kitchenDressed.lines) {
        line.unitPrice = 50;
        line.lineTotal = 77;
        line.lineDiscount = 3;
    }
    EXPECT_EQ(build(kitchenDressed), build(kitchen));
}

// Glyphs that keep an unbroken vertical stroke of at least minRun dots, counted as groups of neighbouring
// columns that have one.
int strokes(const QImage &img, int minRun)
{
    int count = 0;
    bool inStroke = false;
    for (int x = 0; x < img.width(); ++x) {
        int tallest = 0;
        for (int y = 0, run = 0; y < img.height(); ++y) {
            run = img.constScanLine(y)[x] == 0 ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
        const bool stroke = tallest >= minRun;
        count += stroke && !inStroke;
        inStroke = stroke;
    }
    return count;
}

// Each thin "1" keeps its stroke at the dot threshold, wherever it falls between two dots, in the sizes and
// greys of the line texts at both widths ("2 × 12.50" once printed as "2 × '2.50").
TEST_F(ReceiptRasterTest, EveryThinOneKeepsItsStroke)
{
    struct Case {
        int W;
        double size;
        bool bold;
        QRgb color;
    };
    const QString ones = QStringLiteral("1 1 1 1 1 1 1 1 1 1 1 1");
    for (const Case &c :
         {Case{384, 18, false, 0xFF444444}, Case{384, 17, false, 0xFF666666}, Case{384, 15, false, 0xFF666666},
          Case{384, 22, true, kBlack}, Case{576, 18, false, 0xFF444444}, Case{576, 15, false, 0xFF666666}}) {
        const double size = c.size * scaleFor(c.W);
        const Op op = _paragraph(ones, Qt::AlignRight, c.W, size, c.bold, c.color);
        const QImage picture = decodeEscPos(_encode({op}, c.W, false), c.W).image;
        // A digit stands about 0.55 of the point size high; its stroke keeps most of that.
        EXPECT_EQ(strokes(picture, int(0.4 * size)), 12) << c.W << " dots, " << c.size << " pt";
    }
}

// The wallet's part of a sale prints as a row of its own, the rest of the receipt unchanged.
TEST_F(ReceiptRasterTest, TheMembershipWalletsPartPrintsAsItsOwnRowWhenAbove0)
{
    const int W = 576;
    auto picture = [&](const ReceiptData &r) {
        return decodeEscPos(ReceiptRaster::build(r, false, PaperWidth::mm80), W).image;
    };
    const ReceiptData plain = test::sampleReceipt();
    ReceiptData wallet = plain, tiny = plain;
    wallet.membershipAmount = 120;
    tiny.membershipAmount = 0.009;
    EXPECT_EQ(picture(tiny), picture(plain));

    // The wallet's part prints as a negative amount, as the discount does.
    const Op row = _row(QStringLiteral("خصم من رصيد العضوية"), moneyText(-120, false), W, 20);
    const QImage alone = decodeEscPos(_encode({row}, W, false), W).image;
    const QImage rowPicture = alone.copy(0, kMargin, W, alone.height() - 2 * kMargin);
    const QImage with = picture(wallet);
    const QImage without = picture(plain);
    EXPECT_NEAR(with.height() - without.height(), row.height, 1);
    int found = 0;
    for (int y = 0; y + rowPicture.height() <= with.height(); ++y)
        found += with.copy(0, y, W, rowPicture.height()) == rowPicture;
    EXPECT_EQ(found, 1);
}

// A text of 100,000 characters in any field a receipt or ticket prints takes a few lines of its size, where it
// once took metres of paper and seconds of layout.
TEST_F(ReceiptRasterTest, AnEndlessTextPrintsOnAFewLinesOnly)
{
    constexpr double kFewLines = 8;
    const QString words = QStringLiteral("قهوة عربية ").repeated(100'000 / 11);
    const QString unbroken(100'000, QLatin1Char('x'));
    struct Case {
        const char *name;
        bool kitchen;
        double size;
        bool bold;
        std::function<void(ReceiptData &)> fill;
    };
    const std::vector<Case> cases = {
        {"product name", false, 22, true, [&](ReceiptData &r) { r.lines[0].name = words; }},
        {"unbroken product name", false, 22, true, [&](ReceiptData &r) { r.lines[0].name = unbroken; }},
        {"line notes", false, 17, false, [&](ReceiptData &r) { r.lines[1].notes = words; }},
        {"store name", false, 34, true, [&](ReceiptData &r) { r.storeName = words; }},
        {"customer", false, 18, false, [&](ReceiptData &r) { r.customerName = words; }},
        {"custom field", false, 18, false,
         [&](ReceiptData &r) {
             r.customFields = ReceiptCustomFields{{QStringLiteral("رقم الطاولة"), words}};
         }},
        {"sale notes", false, 18, false, [&](ReceiptData &r) { r.notes = words; }},
        {"kitchen item", true, 30, true, [&](ReceiptData &r) { r.lines[0].name = words; }},
        {"kitchen notes", true, 22, false, [&](ReceiptData &r) { r.lines[0].notes = words; }},
    };
    for (const PaperWidth width : {PaperWidth::mm80, PaperWidth::mm58}) {
        const int W = dots(width);
        auto height = [&](const ReceiptData &r) {
            return decodeEscPos(ReceiptRaster::build(r, false, width), W).image.height();
        };
        for (const Case &c : cases) {
            const ReceiptData plain = c.kitchen ? test::sampleKitchenTicket() : test::sampleReceipt();
            ReceiptData endless = plain;
            c.fill(endless);
            const double line = _paragraph(QStringLiteral("x"), Qt::AlignRight, W, c.size * scaleFor(W), c.bold).height;
            EXPECT_LE(height(endless) - height(plain), kFewLines * line) << c.name << " at " << W << " dots";
        }
    }
}

TEST_F(ReceiptRasterTest, ReceiptPicture80mm)
{
    ReceiptData r = test::sampleReceipt();
    r.logo = test::solidLogoBase64();
    r.unsynced = true;
    const auto decoded = decodeEscPos(ReceiptRaster::build(r, true, PaperWidth::mm80), 576);
    const QImage &img = decoded.image;
    EXPECT_TRUE(rowsWhite(img, 0, 20));
    EXPECT_TRUE(rowsWhite(img, img.height() - 20, img.height()));
    EXPECT_EQ(separatorStripes(img, 576), 4);

    // The 200 x 100 logo becomes 168 x 84, centred under the top margin.
    for (int y = 20; y <= 103; ++y) {
        const auto runs = blackRuns(img, y);
        ASSERT_EQ(runs.size(), 1) << y;
        EXPECT_EQ(runs.front(), std::make_pair(204, 168)) << y;
    }
    EXPECT_TRUE(blackRuns(img, 104).isEmpty() || blackRuns(img, 104).front().first != 204);

    const auto codes = test::readQrCodes(img);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes.front().text, *r.zatcaQr);
    EXPECT_NEAR(codes.front().box.width(), 264, 3);
    EXPECT_NEAR(codes.front().box.center().x(), 288, 3);

    test::expectMatchesGolden(img, QStringLiteral("receipt_80mm.png"));
}

TEST_F(ReceiptRasterTest, ReceiptPicture58mm)
{
    const auto decoded = decodeEscPos(ReceiptRaster::build(test::sampleReceipt(), false, PaperWidth::mm58), 384);
    const QImage &img = decoded.image;
    EXPECT_EQ(separatorStripes(img, 384), 4);
    const auto codes = test::readQrCodes(img);
    ASSERT_EQ(codes.size(), 1);
    EXPECT_NEAR(codes.front().box.width(), 216, 3);
    test::expectMatchesGolden(img, QStringLiteral("receipt_58mm.png"));
}

TEST_F(ReceiptRasterTest, KitchenTicketPicture)
{
    const ReceiptData k = test::sampleKitchenTicket();
    const auto decoded = decodeEscPos(ReceiptRaster::build(k, false, PaperWidth::mm80), 576);
    EXPECT_FALSE(decoded.drawerPulse);
    EXPECT_EQ(separatorStripes(decoded.image, 576), 2 + k.lines.size());
    EXPECT_TRUE(test::readQrCodes(decoded.image).isEmpty());
    EXPECT_TRUE(rowsWhite(decoded.image, decoded.image.height() - 20, decoded.image.height()));
    test::expectMatchesGolden(decoded.image, QStringLiteral("kitchen_80mm.png"));
}

TEST_F(ReceiptRasterTest, LogoDecoding)
{
    EXPECT_FALSE(_decodeLogo(std::nullopt));
    EXPECT_FALSE(_decodeLogo(QString()));
    EXPECT_FALSE(_decodeLogo(QStringLiteral("data:image/png;base64,")));
    EXPECT_FALSE(_decodeLogo(QStringLiteral("%%%")));
    QTemporaryDir folder;
    EXPECT_FALSE(_decodeLogo(test::svgDataUri(test::svgDrawingLocalFile(folder.path())))) << "SVG is no logo";
    const auto logo = _decodeLogo(QStringLiteral("data:image/png;base64,") + test::solidLogoBase64());
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->size(), QSize(200, 100));

    // A very wide logo is limited to the printable width: 1000 x 100 on 80 mm is drawn 536 x 53.6.
    auto wide = std::make_shared<const QImage>(QImage(1000, 100, QImage::Format_RGB32));
    EXPECT_DOUBLE_EQ(_logoOp(wide, 576, 1).height, 53.6);
    // On 58 mm the target height shrinks with the scale.
    auto square = std::make_shared<const QImage>(QImage(50, 50, QImage::Format_RGB32));
    EXPECT_DOUBLE_EQ(_logoOp(square, 384, scaleFor(384)).height, 84 * 0.68);
}

} // namespace
