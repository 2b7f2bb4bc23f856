// Every amount the program composes reads one way per language: on the pages, on the thermal receipt and on
// the customer display, read from what each draws, left to right as the eye meets it.
#include "components/loading_body.h"
#include "components/records_grid.h"
#include "components/records_table.h"
#include "customer_display/customer_display_view.h"
#include "printing/receipt_raster_detail.h"
#include "printing/sample_receipts.h"
#include "screens/backoffice/sale_details_fixture.h"
#include "screens/backoffice/sales_screen.h"
#include "screens/backoffice/shifts_screen.h"
#include "support/application_direction.h"
#include "support/drawn_text.h"
#include "support/review_shot.h"

#include <QJsonArray>
#include <QPainter>

#include <functional>

using namespace tamrik;
using namespace tamrik::test;

namespace {

class MoneyReadingTest : public SaleDetailsPageTest
{
public: // the table below reads through these
    std::optional<ApplicationDirectionScope> direction;

    void speak(const char *code)
    {
        useLanguage(QString::fromLatin1(code));
        if (QByteArrayView(code) == "ar")
            direction.emplace(Qt::RightToLeft);
    }

    // The difference column of a shift closed 5.50 short.
    QString shiftLog()
    {
        office.setCollection(TestBackOffice::kShifts,
                             {QJsonObject{{QStringLiteral("status"), QStringLiteral("closed")},
                                          {QStringLiteral("openedAt"), QStringLiteral("2026-01-15T06:00:00.000Z")},
                                          {QStringLiteral("closedAt"), QStringLiteral("2026-01-15T14:00:00.000Z")},
                                          {QStringLiteral("expectedCash"), 100},
                                          {QStringLiteral("countedCash"), 94.5},
                                          {QStringLiteral("difference"), -5.5}}});
        auto *screen = new ShiftsScreen(scope());
        stack->push(screen);
        EXPECT_TRUE(waitUntil([&] { return !screen->body()->showsLoading(); }, kSlowMachineMs));
        QApplication::processEvents();
        RecordsGrid *grid = screen->grid();
        const QRect cell = grid->visualRect(grid->model()->index(0, 6));
        return drawnLines(grid->viewport(), cell);
    }

    // The final total of a sale of 1,216.85.
    QString saleDetails()
    {
        office.addRecord(TestBackOffice::kSales,
                         QJsonObject{{QStringLiteral("id"), QStringLiteral("s1")},
                                     {QStringLiteral("invoiceNumber"), QStringLiteral("INV-1")},
                                     {QStringLiteral("status"), QStringLiteral("paid")},
                                     {QStringLiteral("paymentMethod"), QStringLiteral("cash")},
                                     {QStringLiteral("subtotal"), 1058.13},
                                     {QStringLiteral("taxRate"), 15},
                                     {QStringLiteral("taxAmount"), 158.72},
                                     {QStringLiteral("totalAmount"), 1216.85},
                                     {QStringLiteral("paidAmount"), 1216.85},
                                     {QStringLiteral("createdAt"), QStringLiteral("2026-01-15T09:05:00.000Z")},
                                     {QStringLiteral("items"), QJsonArray{}}});
        open();
        QApplication::processEvents();
        return drawnLines(page->findChild<QWidget *>(QStringLiteral("totalFinalAmount")));
    }

    // The total column of the sales list for a sale of 1,234.50.
    QString salesList()
    {
        office.setCollection(
            TestBackOffice::kSales,
            {QJsonObject{{QStringLiteral("id"), QStringLiteral("s1")},
                         {QStringLiteral("invoiceNumber"), QStringLiteral("INV-1")},
                         {QStringLiteral("status"), QStringLiteral("paid")},
                         {QStringLiteral("totalAmount"), 1234.5},
                         {QStringLiteral("createdAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}}});
        auto *screen = new SalesScreen(scope());
        stack->push(screen);
        EXPECT_TRUE(waitUntil([&] { return !screen->table()->showsLoading(); }, kSlowMachineMs));
        QApplication::processEvents();
        RecordsGrid *grid = screen->table()->tableView();
        return drawnLines(grid->viewport(), grid->visualRect(grid->model()->index(0, 5)));
    }

    // The overall discount of 5 on the thermal receipt: its value at the left, its label at the right.
    static QString receiptDiscount()
    {
        constexpr int kWidth = 576;
        const receipt_raster::Ops ops = receipt_raster::_layout(sampleReceipt(), kWidth, std::nullopt);
        DrawnText paper(QSize(kWidth, receipt_raster::totalHeight(ops)));
        QPainter painter(&paper);
        double y = receipt_raster::kMargin;
        for (const receipt_raster::Op &op : ops) {
            op.paint(painter, y);
            y += op.height;
        }
        painter.end();
        if (reviewShotsWanted()) {
            QImage picture(paper.width(), paper.height(), QImage::Format_RGB32);
            picture.fill(Qt::white);
            QPainter onPicture(&picture);
            double top = receipt_raster::kMargin;
            for (const receipt_raster::Op &op : ops) {
                op.paint(onPicture, top);
                top += op.height;
            }
            onPicture.end();
            keepForReview(picture, QStringLiteral("money_receipt"));
        }
        for (const QString &line : paper.lines().split(u'\n'))
            if (line.endsWith(QStringLiteral("الخصم")))
                return line;
        return QStringLiteral("<no discount line>");
    }

    // The promo line of the display's welcome screen.
    static QString displayPromo(const QString &promo)
    {
        DisplaySnapshot snapshot;
        snapshot.promoText = promo;
        CustomerDisplayView view(snapshot);
        view.resize(1280, 720);
        view.show();
        QApplication::processEvents();
        keepForReview(&view, QStringLiteral("money_display_") + QString::number(qHash(promo)));
        return drawnLines(view.findChild<QWidget *>(QStringLiteral("brandPromo")));
    }
};

struct MoneyCase {
    const char *name;
    const char *language;
    std::function<QString(MoneyReadingTest &)> read;
    QString drawn; // left to right on the screen; Arabic words spelled as written
};

class MoneyReading : public MoneyReadingTest, public ::testing::WithParamInterface<MoneyCase>
{
};

TEST_P(MoneyReading, ReadsOneWayPerLanguage)
{
    speak(GetParam().language);
    EXPECT_EQ(GetParam().read(*this), GetParam().drawn);
    keepForReview(window.get(), QStringLiteral("money_") + QLatin1String(GetParam().name));
}

const auto kShiftLog = [](MoneyReadingTest &t) { return t.shiftLog(); };
const auto kSaleDetails = [](MoneyReadingTest &t) { return t.saleDetails(); };
const auto kSalesList = [](MoneyReadingTest &t) { return t.salesList(); };
const auto kReceiptDiscount = [](MoneyReadingTest &) { return MoneyReadingTest::receiptDiscount(); };
const auto kLatinPromo = [](MoneyReadingTest &) { return MoneyReadingTest::displayPromo(QStringLiteral("50% off")); };
const auto kArabicPromo = [](MoneyReadingTest &) {
    return MoneyReadingTest::displayPromo(QStringLiteral("عرض Coffee"));
};

INSTANTIATE_TEST_SUITE_P(
    Table, MoneyReading,
    ::testing::Values(
        // The sign stays left of the digits; the currency follows them in the reading direction.
        MoneyCase{"shiftLogEnglish", "en", kShiftLog, QStringLiteral("-5.50 ر.س · Shortage")},
        MoneyCase{"shiftLogArabic", "ar", kShiftLog, QStringLiteral("عجز · ر.س -5.50")},
        MoneyCase{"saleDetailsEnglish", "en", kSaleDetails, QStringLiteral("1,216.85 ر.س")},
        MoneyCase{"saleDetailsArabic", "ar", kSaleDetails, QStringLiteral("ر.س 1,216.85")},
        MoneyCase{"salesListEnglish", "en", kSalesList, QStringLiteral("1,234.50 ر.س")},
        MoneyCase{"salesListArabic", "ar", kSalesList, QStringLiteral("ر.س 1,234.50")},
        // The receipt is Arabic in both languages; a discount is a negative amount.
        MoneyCase{"receiptDiscountEnglish", "en", kReceiptDiscount, QStringLiteral("ر.س -5.00 الخصم")},
        MoneyCase{"receiptDiscountArabic", "ar", kReceiptDiscount, QStringLiteral("ر.س -5.00 الخصم")},
        // The display is Arabic, but a promo typed in English reads left to right.
        MoneyCase{"latinPromoEnglish", "en", kLatinPromo, QStringLiteral("50% off")},
        MoneyCase{"latinPromoArabic", "ar", kLatinPromo, QStringLiteral("50% off")},
        // One typed in Arabic still reads right to left, its Latin word at the end of the line.
        MoneyCase{"arabicPromo", "ar", kArabicPromo, QStringLiteral("Coffee عرض")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
