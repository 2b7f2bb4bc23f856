// The customer display's renderer: palette, images and their cache, the text forms, the logo.
#include "customer_display/display_logo.h"
#include "customer_display/display_pieces.h"
#include "customer_display/display_view_detail.h"

#include "core/fonts.h"

#include "backoffice/png_image.h"
#include "backoffice/test_back_office.h"
#include "support/svg_picture.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

using namespace display_view;

// The media type is only a label: the bytes are encoded as they are, so a case can announce
// image/png and carry plain text.
QString dataUri(const QByteArray &bytes, const char *mime = "image/png")
{
    return QStringLiteral("data:") + QLatin1StringView(mime) + QStringLiteral(";base64,") +
           QString::fromLatin1(bytes.toBase64());
}

// PNG is lossless, so a test can compare a pixel of the decoded picture with the exact colour
// passed in.
QByteArray pngBytes(QColor colour, QSize size = QSize(8, 8))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

TEST(DisplayPalette, OpacityReplacesAlphaAndTheAccentKeepsItsOwn)
{
    DisplaySnapshot s;
    s.accentColor = 0x802563EB; // half-transparent blue
    s.theme = DisplayTheme::brand;
    const Palette brand = Palette::of(s);
    EXPECT_EQ(brand.accent.rgba(), 0x802563EBu);
    EXPECT_EQ(brand.panel.rgba(), 0x802563EBu);
    EXPECT_TRUE(brand.isBrand);
    // In the brand theme the panel takes the accent colour, and the muted text on it is white at
    // 82% opacity.
    EXPECT_EQ(brand.onPanelMuted, withOpacity(Qt::white, 0.82));
    // Replaced, not multiplied: 0.5 of a half-transparent colour is still half.
    EXPECT_NEAR(withOpacity(brand.accent, 0.5).alphaF(), 0.5, 0.01);
    // Opacity 1.0 turns the alpha 0x80 into 0xFF and leaves the colour part 2563EB alone.
    EXPECT_EQ(withOpacity(brand.accent, 1.0).rgba(), 0xFF2563EBu);

    s.theme = DisplayTheme::dark;
    const Palette dark = Palette::of(s);
    EXPECT_EQ(dark.bg.rgba(), 0xFF141310u);
    EXPECT_EQ(dark.panel.rgba(), 0xFF1C1A16u);
    EXPECT_EQ(dark.totalBg.rgba(), 0xFF000000u);
    EXPECT_FALSE(dark.isBrand);
    s.theme = DisplayTheme::light;
    const Palette light = Palette::of(s);
    EXPECT_EQ(light.panel.rgba(), 0xFFF6F4F0u);
    EXPECT_EQ(light.chip.rgba(), 0xFFEFEBE5u);
    EXPECT_EQ(light.title(), light.text);
    // The title follows the panel's text colour in the brand theme and the ordinary text colour in
    // the light one.
    EXPECT_EQ(brand.title(), brand.onPanel);
}

TEST(DisplayImages, DataUrisDecodeStrictlyAndTheCacheEmptiesWhenFull)
{
    // The cache outlives a single test and other tests here decode pictures too, so it must be
    // emptied first for the counts below to start from zero.
    clearImageCache();
    const QByteArray bytes = pngBytes(Qt::red);
    EXPECT_EQ(_decodeDataUri(dataUri(bytes)), bytes);
    // The media type and marker play no part; the text must start with "data:" and hold a ",".
    EXPECT_EQ(_decodeDataUri(QStringLiteral("data:,") + QString::fromLatin1(bytes.toBase64())), bytes);
    // In turn these lack the "data:" start, lack the comma, use characters outside Base64,
    // continue after the padding, and are a web address. Each gives no value at all, never the
    // part that could be decoded.
    for (const QString &bad : {QStringLiteral("image/png;base64,AAAA"), QStringLiteral("data:image/png;base64"),
                               QStringLiteral("data:image/png;base64,@@@@"), QStringLiteral("data:;base64,QUJD=A"),
                               QStringLiteral("http://example.test/logo.png")})
        EXPECT_FALSE(_decodeDataUri(bad).has_value()) << bad.toStdString();

    // Failures are decoded again on every use and never stored.
    EXPECT_FALSE(_decodeDataUriCached(QStringLiteral("data:x,@@@@")).has_value());
    EXPECT_EQ(imageCacheSize(), 0);
    // Twelve different URIs fill the cache exactly to its limit; each index gives other bytes and
    // so another key.
    for (int i = 0; i < kImageCacheMax; ++i)
        ASSERT_TRUE(_decodeDataUriCached(dataUri(QByteArray::number(i))).has_value());
    EXPECT_EQ(imageCacheSize(), 12);
    EXPECT_EQ(_decodeDataUriCached(dataUri(QByteArray::number(3))), QByteArray::number(3)); // a hit adds nothing
    EXPECT_EQ(imageCacheSize(), 12);
    // A new entry arriving at a full cache empties it first, so the count goes from 12 to 1 and
    // not to 13.
    EXPECT_EQ(_decodeDataUriCached(dataUri("thirteenth")), QByteArray("thirteenth"));
    EXPECT_EQ(imageCacheSize(), 1);
}

TEST(DisplayFormats, NumbersAndInitials)
{
    struct Case {
        QString got;
        QString want;
    };
    // Quantities drop trailing zeros (3.0 gives "3", 0.125 stays whole). A rate has no decimals
    // when it is whole and two otherwise, so 7.5 gives "7.50". Money has two decimals and no
    // thousands separator. For names, _initial keeps up to two characters of the trimmed text and
    // storeInitial keeps one; a blank name gives a bullet in both.
    const QList<Case> cases{
        {_qtyLabel(3.0), "3"},
        {_qtyLabel(0.25), "0.25"},
        {_qtyLabel(1.1), "1.1"},
        {_qtyLabel(0.125), "0.125"},
        {_ratePct(15), "15"},
        {_ratePct(7.5), "7.50"},
        {_money(5), "5.00"},
        {_money(1234.5), "1234.50"},
        {test::withoutBidiMarks(amountText(12)), QStringLiteral("12.00 ر.س")},
        {_initial(QStringLiteral("  ")), QStringLiteral("•")},
        {storeInitial(QStringLiteral("  ")), QStringLiteral("•")},
        {_initial(QStringLiteral(" قهوة عربية")), QStringLiteral("قه")},
        {storeInitial(QStringLiteral("Tamrik")), QStringLiteral("T")},
        // A letter with a combining mark is one user-perceived character.
        {storeInitial(QStringLiteral("e\u0301clair")), QStringLiteral("e\u0301")},
        {_initial(QStringLiteral("e\u0301c")), QStringLiteral("e\u0301c")},
        {_initial(QStringLiteral("A")), QStringLiteral("A")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(DisplayFormats, CairoDigitsShareOneAdvanceSoAmountsLineUp)
{
    // Without the registered fonts Qt would quietly measure a substitute font, and the widths
    // below would say nothing about Cairo.
    ASSERT_TRUE(registerAppFonts());
    for (const int weight : {400, 500, 600}) {
        // Every digit is compared with '0' at each weight, since one wider digit would shift the
        // decimal points in a column of amounts.
        const QFontMetricsF metrics(displayFont(30, weight));
        const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
        for (char d = '1'; d <= '9'; ++d)
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QLatin1Char(d)), zero) << d << " at " << weight;
    }
}

class DisplayLogoTest : public ::testing::Test
{
protected:
    DisplayLogo logo{84, true};
    DisplaySnapshot s;
    // The palette is computed again from the snapshot on each call. Changing s has no effect on
    // the logo until show() passes it on.
    void show() { logo.setSnapshot(s, Palette::of(s)); }
};

TEST_F(DisplayLogoTest, TheInitialStandsInOnlyWhenThereIsNoPictureSource)
{
    s.storeName = QStringLiteral("تمريك");
    show();
    EXPECT_TRUE(logo.showsInitial());
    EXPECT_EQ(logo.initial(), QStringLiteral("ت"));

    s.logoDataUri = dataUri(pngBytes(Qt::blue));
    show();
    EXPECT_FALSE(logo.showsInitial());
    EXPECT_EQ(logo.image().pixelColor(0, 0), QColor(Qt::blue));

    // The flag wins over the source: the blue picture is still set in the snapshot, yet the
    // initial is shown.
    s.showLogo = false;
    show();
    EXPECT_TRUE(logo.showsInitial());

    // Not Base64: no picture and no address either, so the initial.
    s.showLogo = true;
    s.logoDataUri = QStringLiteral("data:image/png;base64,not base64!");
    show();
    EXPECT_TRUE(logo.showsInitial());

    // Base64 of bytes that are no picture, or of an SVG (which could draw files of this machine): an empty
    // frame, not the initial.
    QTemporaryDir folder;
    for (const QString &uri : {dataUri("just text"), test::svgDataUri(test::svgDrawingLocalFile(folder.path()))}) {
        // A good picture goes in before each bad one, so a null image afterwards proves that the
        // old picture was dropped and not merely that none was ever loaded.
        s.logoDataUri = dataUri(pngBytes(Qt::blue));
        show();
        s.logoDataUri = uri;
        show();
        EXPECT_FALSE(logo.showsInitial());
        EXPECT_TRUE(logo.image().isNull());
    }
}

TEST(DisplayPictureTest, ShowsRasterPicturesOnly)
{
    QTemporaryDir folder;
    DisplayPicture picture(8);
    picture.setDataUri(dataUri(pngBytes(Qt::green)));
    EXPECT_EQ(picture.image().pixelColor(0, 0), QColor(Qt::green));
    // The green picture is still in place here, so a null image shows that the refused SVG also
    // clears what was shown before.
    picture.setDataUri(test::svgDataUri(test::svgDrawingLocalFile(folder.path())));
    EXPECT_TRUE(picture.image().isNull());
}

TEST_F(DisplayLogoTest, AnAddressIsFetchedAndThePreviousPictureStaysWhileItLoads)
{
    TestBackOffice office;
    ASSERT_TRUE(office.start());
    int served = 0;
    // The counter shows how many requests really reach the server. Any colour other than green is
    // served as blue.
    office.router().addOutsideBase("GET", QStringLiteral("/logo/:colour"), [&](BackOfficeRequest &req) {
        ++served;
        const bool green = req.param(QStringLiteral("colour")) == QLatin1StringView("green");
        return BackOfficeReply::raw(200, solidPng(4, 4, 0, green ? 200 : 0, green ? 0 : 200), "image/png");
    });
    s.logoDataUri = office.origin() + QStringLiteral("/logo/blue");
    show();
    // An address counts as a picture source from the moment it is set, so the initial is already
    // gone while the image is still null.
    EXPECT_FALSE(logo.showsInitial());
    ASSERT_TRUE(test::waitUntil([&] { return !logo.image().isNull(); }));
    EXPECT_EQ(logo.image().pixelColor(0, 0), QColor(0, 0, 200));

    // Every snapshot names the same address again: no new fetch.
    show();
    s.logoDataUri = office.origin() + QStringLiteral("/logo/green");
    show();
    // The event loop has not run since show(), so the reply cannot have been handled yet and the
    // blue picture must still be there.
    EXPECT_EQ(logo.image().pixelColor(0, 0), QColor(0, 0, 200)); // still the old one
    ASSERT_TRUE(test::waitUntil([&] { return logo.image().pixelColor(0, 0) == QColor(0, 200, 0); }));
    // One request for blue and one for green: the repeated show() with the blue address added
    // none.
    EXPECT_EQ(served, 2);

    // An address that serves an SVG gives an empty frame.
    QTemporaryDir folder;
    const QByteArray svg = test::svgDrawingLocalFile(folder.path());
    office.router().addOutsideBase("GET", QStringLiteral("/logo.svg"), [&](BackOfficeRequest &) {
        return BackOfficeReply::raw(200, svg, "image/svg+xml");
    });
    s.logoDataUri = office.origin() + QStringLiteral("/logo.svg");
    show();
    // The green picture remains until the SVG's reply has been handled, so the test waits for the
    // image to become null.
    ASSERT_TRUE(test::waitUntil([&] { return logo.image().isNull(); }));
    EXPECT_FALSE(logo.showsInitial());
}

} // namespace
} // namespace tamrik
