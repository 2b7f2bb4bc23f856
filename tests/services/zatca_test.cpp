/*
 * Checks the QR text built for a sale, both its exact bytes and whether a QR reader gets the same
 * text back. buildPhase1Qr makes a base64 string of tag, length and value records; records() takes
 * it apart for the byte checks, while decodeQr() draws it as a QR image and scans it again. The
 * last test covers qrForSale, which chooses between a text already on the sale and one built from
 * the company.
 */
#include "services/zatca.h"

#include "models/company.h"
#include "models/sale.h"

#include <QImage>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <qrcodegen/qrcodegen.hpp>
#include <zbar.h>

#include <map>

namespace tamrik {
namespace {

const QDateTime kExampleTime(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);
const QString kVat = QStringLiteral("300000000000003");

// tag -> value bytes; fails the test on a malformed record stream.
std::map<int, QByteArray> records(const QString &base64)
{
    // With the abort option bad base64 decodes to an empty array, so a broken text gives an empty
    // map instead of half-decoded records.
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    std::map<int, QByteArray> out;
    qsizetype i = 0;
    while (i < bytes.size()) {
        EXPECT_LE(i + 2, bytes.size());
        const int tag = static_cast<unsigned char>(bytes.at(i));
        // Lengths go above 127, so the byte is read as unsigned. The 254-byte name would otherwise
        // become -2 where char is signed, and i += 2 + len would never advance.
        const int len = static_cast<unsigned char>(bytes.at(i + 1));
        EXPECT_LE(i + 2 + len, bytes.size());
        out[tag] = bytes.mid(i + 2, len);
        i += 2 + len;
    }
    return out;
}

QString decodeQr(const QString &text)
{
    const auto qr = qrcodegen::QrCode::encodeText(text.toUtf8().constData(), qrcodegen::QrCode::Ecc::MEDIUM);
    // Four pixels per module and a light margin of four modules on each side: a 21-module code
    // becomes (21 + 8) * 4 = 116 pixels. In the margin the module coordinates lie outside the
    // code, where getModule answers false and the pixel stays white.
    const int scale = 4, border = 4, size = (qr.getSize() + 2 * border) * scale;
    std::vector<unsigned char> grey(size_t(size) * size, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (qr.getModule(x / scale - border, y / scale - border))
                grey[size_t(y) * size + x] = 0;
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::Image image(size, size, "Y800", grey.data(), grey.size());
    scanner.scan(image);
    for (auto symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol)
        return QString::fromStdString(symbol->get_data());
    return {};
}

TEST(Zatca, WorkedExampleGivesTheExactText)
{
    const auto text = buildPhase1Qr(QStringLiteral("Shop"), kExampleTime, kVat, 115, 15);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, QStringLiteral(
                         "AQRTaG9wAg8zMDAwMDAwMDAwMDAwMDMDGDIwMjQtMDUtMDFUMDk6MzA6MDAuMDAwWgQGMTE1LjAwBQUxNS4wMA=="));
    // Each record has two header bytes: 6 + 17 + 26 + 8 + 7 = 64.
    EXPECT_EQ(QByteArray::fromBase64(text->toLatin1()).size(), 64);
    EXPECT_EQ(decodeQr(*text), *text); // what a phone's scanner reads back
}

TEST(Zatca, RecordsCarryUtcTimeTwoDecimalsAndCutLongNames)
{
    // 12:30 at UTC+3 is 09:30 UTC; amounts ignore any locale; 200 letters (400 bytes) cut to 127 letters.
    const QString longName(200, QChar(0x0645));
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    const auto text = buildPhase1Qr(longName, QDateTime(QDate(2024, 5, 1), QTime(12, 30, 5, 7), QTimeZone(3 * 3600)),
                                    kVat, 1234567.891, 0);
    // Reset before ASSERT_TRUE, which can leave the test early and would carry the Arabic locale
    // into later tests.
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(text);
    auto r = records(*text);
    // A letter takes two bytes here, so a 128th would need 256, more than a one-byte length can
    // state.
    EXPECT_EQ(r[1].size(), 254);
    EXPECT_EQ(QString::fromUtf8(r[1]), longName.left(127));
    EXPECT_EQ(r[3], "2024-05-01T09:30:05.007Z");
    EXPECT_EQ(r[4], "1234567.89");
    EXPECT_EQ(r[5], "0.00");
    EXPECT_EQ(decodeQr(*text), *text);

    // A mixed name whose 256th byte starts a character keeps exactly 255 bytes.
    const QString mixed = QStringLiteral("a") + QString(127, QChar(0x0645)) + QStringLiteral("bc");
    EXPECT_EQ(records(*buildPhase1Qr(mixed, kExampleTime, kVat, 1, 0))[1].size(), 255);
}

TEST(Zatca, EmptyNameOrNumberStillBuildsUnlessBothAreEmpty)
{
    auto r = records(*buildPhase1Qr(QString(), kExampleTime, kVat, 10, 1.5));
    // Counted before r[1] is used, because operator[] would insert the missing record and hide its
    // absence.
    EXPECT_EQ(r.count(1), 1u);
    EXPECT_TRUE(r[1].isEmpty());
    EXPECT_EQ(r[2], kVat.toLatin1());
    EXPECT_EQ(r[5], "1.50");
    EXPECT_TRUE(buildPhase1Qr(QStringLiteral("Shop"), kExampleTime, QString(), 1, 0));
    EXPECT_FALSE(buildPhase1Qr(QString(), kExampleTime, QString(), 1, 0));
}

TEST(Zatca, QrForSaleChoosesTheServiceTextThenTheLocalOne)
{
    Sale sale;
    sale.createdAt = kExampleTime;
    sale.totalAmount = 115;
    sale.taxAmount = 15;
    Company company;
    company.name = QStringLiteral("Shop");
    company.taxNumber = kVat;
    const QString example = *buildPhase1Qr(QStringLiteral("Shop"), kExampleTime, kVat, 115, 15);

    EXPECT_EQ(qrForSale(sale, company), example);
    EXPECT_EQ(qrForSale(sale, std::nullopt), std::nullopt);

    Company spaced = company;
    spaced.taxNumber = QStringLiteral(" 300000000000003 ");
    EXPECT_EQ(records(*qrForSale(sale, spaced))[2], " 300000000000003 "); // used as stored
    spaced.taxNumber = QStringLiteral("   ");
    // A number of spaces alone counts as none, although padding around a real number is kept.
    EXPECT_EQ(qrForSale(sale, spaced), std::nullopt);

    Company untaxed = company;
    untaxed.taxEnabled = false;
    EXPECT_EQ(qrForSale(sale, untaxed), std::nullopt);

    sale.zatcaQrPayload = QString();
    EXPECT_EQ(qrForSale(sale, company), example); // an empty service text does not count
    sale.zatcaQrPayload = QStringLiteral("SERVER-QR");
    // The service text wins before the company is looked at, so neither disabled tax nor a missing
    // company suppresses it.
    EXPECT_EQ(qrForSale(sale, untaxed), QStringLiteral("SERVER-QR"));
    EXPECT_EQ(qrForSale(sale, std::nullopt), QStringLiteral("SERVER-QR"));
}

} // namespace
} // namespace tamrik
