// Review pictures of every screen, written to build/artifacts/display/ on each run; the paid picture's QR
// must read back from the file as a phone would read the screen.
#include "customer_display/customer_display_view.h"
#include "customer_display/display_idle_view.h"

#include "printing/qr_reader.h"
#include "support/wait.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

// Builds the picture in memory as a base64 JPEG data URI, so the promo slide needs neither a file
// on disk nor a network.
QString slideImage()
{
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 640, 360);
    gradient.setColorAt(0, QColor(0xF9, 0x73, 0x16));
    gradient.setColorAt(1, QColor(0x7C, 0x3A, 0xED));
    // A QImage made from a size starts with undefined pixels; the fill covers the whole rectangle,
    // so none of them reach the JPEG.
    painter.fillRect(image.rect(), gradient);
    // Painting has to end before the image is saved, since the painter is still active on it until
    // then.
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 82);
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(buffer.data().toBase64());
}

// One snapshot serves all the shots; the caller sets the phase. The lines mix whole and half
// quantities, with and without notes, to show these row forms in one picture.
DisplaySnapshot sample()
{
    DisplaySnapshot s;
    s.storeName = QStringLiteral("مقهى تمريك");
    s.promoText = QStringLiteral("جرّب قهوتنا المختصة");
    s.promos = {PromoSlide{QStringLiteral("منتج جديد"), QStringLiteral("كرواسون بالزعتر طازج كل صباح"), slideImage()}};
    const QList<std::tuple<const char *, const char *, double, double, const char *>> items{
        {"a", "قهوة عربية", 2, 12, ""},
        {"b", "لاتيه مثلج", 1, 18.5, "حليب شوفان، بدون سكر"},
        {"c", "كرواسون", 0.5, 9, ""},
        {"d", "ماء", 3, 2, ""}};
    for (const auto &[key, name, qty, price, notes] : items) {
        DisplayLine line{QString::fromLatin1(key), QString::fromUtf8(name), qty, price, qty * price,
                         QString::fromUtf8(notes)};
        s.lines.append(line);
        // The subtotal is 24 + 18.5 + 4.5 + 6 = 53.
        s.subtotal += line.lineTotal;
    }
    s.lastAddedKey = QStringLiteral("d");
    s.discount = 5;
    s.taxRate = 15;
    // Tax is taken after the discount: (53 - 5) * 0.15 = 7.2, which makes the total 55.2. The
    // factor has to match taxRate above, which is set separately.
    s.tax = (s.subtotal - s.discount) * 0.15;
    s.total = s.subtotal - s.discount + s.tax;
    s.invoiceNumber = QStringLiteral("INV-2026-0042");
    s.zatcaQr =
        QStringLiteral("AQ1UYW1yaWsgQ2FmZQIPMzAwMDAwMDAwMDAwMDAzAxQyMDI2LTEyLTE2VDA0OjAwOjAwWgQFNjcuMjAFBDguNzY=");
    return s;
}

TEST(DisplayPictures, EveryScreenIsWrittenAndThePaidQrReadsBack)
{
    // A copy, not a reference: the function hands out shared settings that other views read too,
    // and the copy is written back after the last shot.
    const display_view::DisplayViewDurations saved = display_view::displayViewDurations();
    // A quick slideshow without the fade, so the promo slide is caught whole.
    display_view::displayViewDurations().slide = std::chrono::milliseconds(300);
    display_view::displayViewDurations().crossFade = std::chrono::milliseconds(0);
    // At 100 seconds, a pulse that starts on the order screen is still running when its picture is
    // taken.
    display_view::displayViewDurations().pulse = std::chrono::milliseconds(100000);
    const QString dir = QStringLiteral(TAMRIK_BUILD_DIR "/artifacts/display");
    // mkpath also succeeds when the directory exists, so repeated runs simply overwrite the
    // pictures.
    ASSERT_TRUE(QDir().mkpath(dir));
    struct Shot {
        const char *name;
        DisplayPhase phase;
        int width;
        bool promo;
    };
    for (const Shot &shot :
         {Shot{"idle-brand", DisplayPhase::idle, 1280, false}, Shot{"idle-promo", DisplayPhase::idle, 1280, true},
          Shot{"order-1280", DisplayPhase::order, 1280, false}, Shot{"order-700", DisplayPhase::order, 700, false},
          Shot{"payment", DisplayPhase::payment, 1280, false}, Shot{"paid", DisplayPhase::paid, 1280, false}}) {
        DisplaySnapshot s = sample();
        s.phase = shot.phase;
        // A new view for every shot keeps slide position and layout from carrying over to the next
        // picture.
        CustomerDisplayView view(s);
        view.resize(shot.width, 720);
        view.show();
        if (shot.promo) {
            auto *idle = dynamic_cast<DisplayIdleView *>(view.screen());
            // Index 0 is the brand slide, so index 1 is the single promo of the sample.
            ASSERT_TRUE(test::waitUntil([&] { return idle->index() == 1; }));
        }
        // Lets pending layout and show events run before the grab.
        QCoreApplication::processEvents();
        const QImage picture = view.grab().toImage();
        ASSERT_TRUE(picture.save(dir + QLatin1Char('/') + QLatin1StringView(shot.name) + QStringLiteral(".png")));
    }
    display_view::displayViewDurations() = saved;
    // Reads the saved file rather than the grabbed image, so the PNG itself is what gets proved.
    // The size check must come first because found[0] is read next.
    const QList<test::FoundQr> found = test::readQrCodes(QImage(dir + QStringLiteral("/paid.png")));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].text, sample().zatcaQr.value());
}

} // namespace
} // namespace tamrik
