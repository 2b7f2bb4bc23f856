/*
 * Checks the receipt dialog twice over: first what it says, then how it looks in a window. The
 * text tests build a ReceiptDialog from taxReceipt(), with a field or two changed, and read its
 * child widgets by object name, where a missing widget means that the part is not shown. The later
 * tests open the dialog in a WindowOverlay, let the event loop settle the layout, and then measure
 * geometry and pixels of the grabbed window. Object names and exact colours are therefore part of
 * what the dialog must keep.
 */
#include "components/app_icons.h"
#include "components/receipt_view.h"
#include "components/window_overlay.h"
#include "core/money.h"
#include "l10n/app_localizations.h"
#include "printing/receipt_text_limit.h"

#include "support/async.h"
#include "support/contrast.h"
#include "support/review_shot.h"
#include "support/screen_scale.h"
#include "support/ui_helpers.h"
#include "support/wait.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace tamrik;

namespace {

// Callers keep the address of the returned object, and one test compares it to tell the languages
// apart, so the lookup has to return the same object each time.
const AppLocalizations &english()
{
    return lookupAppLocalizations(QStringLiteral("en"));
}
const AppLocalizations &arabic()
{
    return lookupAppLocalizations(QStringLiteral("ar"));
}

// The baseline receipt, with sums that agree: 2 × 7.5 less a line discount of 1 is 14, less the
// receipt discount of 2 is 12. VAT is contained in that total: 12 × 15 / 115 = 1.57. A test that
// changes one amount leaves the others as they are, since the dialog is only asked to show them.
ReceiptData taxReceipt()
{
    ReceiptData r;
    r.storeName = QStringLiteral("مطعم الواحة");
    r.taxNumber = QStringLiteral("300000000000003");
    r.taxEnabled = true;
    r.invoiceNumber = QStringLiteral("INV-7");
    // Local time, so that the dialog shows 18:05 in whatever time zone the test runs.
    r.createdAt = QDateTime(QDate(2026, 3, 14), QTime(18, 5), Qt::LocalTime);
    r.lines = {{QStringLiteral("Coffee"), 2, 7.5, 14, QStringLiteral("no sugar"), 1}};
    r.subtotalGross = 14;
    r.discount = 2;
    r.vatAmount = 1.57;
    r.vatRate = 15;
    r.total = 12;
    r.paymentLabel = QStringLiteral("نقدي");
    r.zatcaQr = QStringLiteral("AQVTaG9wMgIPMzAwMDAwMDAwMDAwMDAz");
    return r;
}

// Gives the label's text without the invisible direction marks, so it compares equal to a plain
// literal. A missing label gives a null string, which equals an empty one: use findChild where a
// test must tell an absent label from a blank one.
QString textOf(const QWidget &root, const QString &name)
{
    auto *l = root.findChild<QLabel *>(name);
    return l ? test::withoutBidiMarks(l->text()) : QString();
}

// The rows all name their two labels "label" and "value", so the search has to start at the row;
// from the dialog it would find the value of some other row.
QString rowValue(const QWidget &root, const QString &name)
{
    auto *row = root.findChild<QWidget *>(name);
    return row ? textOf(*row, QStringLiteral("value")) : QString();
}

TEST(ReceiptDialogTest, HeaderTellsTheState)
{
    struct Case {
        bool reprint, unsynced;
        const AppLocalizations *texts;
        QRgb color;
        QString title, subtitle;
    };
    // A reprint outranks the sync state: with both flags set the header is orange and shows the
    // invoice number, not the offline text. Only a fresh sale turns amber when it is unsynced, and
    // green otherwise.
    const std::vector<Case> cases = {
        {false, false, &english(), 0xFF16A34A, QStringLiteral("Sale completed"), QStringLiteral("Invoice INV-7")},
        {false, true, &english(), 0xFFD97706, QStringLiteral("Sale completed"),
         QStringLiteral("Offline — will sync automatically")},
        {true, true, &english(), 0xFFF97316, QStringLiteral("Invoice"), QStringLiteral("Invoice INV-7")},
        {false, false, &arabic(), 0xFF16A34A, QStringLiteral("تم إتمام البيع"), QStringLiteral("فاتورة INV-7")},
        {false, true, &arabic(), 0xFFD97706, QStringLiteral("تم إتمام البيع"),
         QStringLiteral("دون اتصال — ستُزامَن تلقائياً")},
        {true, false, &arabic(), 0xFFF97316, QStringLiteral("الفاتورة"), QStringLiteral("فاتورة INV-7")},
    };
    for (const Case &c : cases) {
        ReceiptData r = taxReceipt();
        r.unsynced = c.unsynced;
        ReceiptDialog dialog(r, 0, true, c.reprint, c.texts);
        auto *header = dialog.findChild<QWidget *>(QStringLiteral("receiptHeader"));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->property("color").value<QColor>().rgba(), c.color);
        EXPECT_EQ(textOf(dialog, QStringLiteral("receiptTitle")), c.title);
        EXPECT_EQ(textOf(dialog, QStringLiteral("receiptSubtitle")), c.subtitle);
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("receiptCloseButton"));
        ASSERT_TRUE(button);
        // The button's wording follows the texts given to the dialog, not a language set
        // elsewhere.
        const bool en = c.texts->isEnglish();
        EXPECT_EQ(button->text(), c.reprint ? (en ? QStringLiteral("Close") : QStringLiteral("إغلاق"))
                                            : (en ? QStringLiteral("New sale") : QStringLiteral("بيع جديد")));
        // QIcon has no comparison of its own, so both icons are drawn at the same size and their
        // pixels compared.
        const auto drawn = [](const QIcon &icon) { return icon.pixmap(20, 20).toImage(); };
        EXPECT_EQ(drawn(button->icon()), drawn(appIcon(c.reprint ? AppIcon::Close : AppIcon::Cart, Qt::white, 20)));
    }
}

TEST(ReceiptDialogTest, NoticeAndChangeBoxOnlyWhenDue)
{
    // The change box starts at 0.01: 0.009 would be written as 0.01 or 0.00 and is left out. The
    // arguments after the data are the change, whether printing succeeded, whether this is a
    // reprint, and the texts.
    ReceiptDialog printed(taxReceipt(), 0.009, true, false, &english());
    EXPECT_FALSE(printed.findChild<QWidget *>(QStringLiteral("receiptPrintFailed")));
    EXPECT_FALSE(printed.findChild<QWidget *>(QStringLiteral("receiptChange")));

    // The notice depends on the failed printing alone; it shows here although the dialog is a
    // reprint.
    ReceiptDialog failed(taxReceipt(), 0.01, false, true, &english());
    EXPECT_EQ(textOf(failed, QStringLiteral("receiptPrintFailedText")),
              QStringLiteral("Automatic printing failed — this is an on-screen copy"));
    EXPECT_EQ(textOf(failed, QStringLiteral("receiptChangeValue")), QStringLiteral("0.01 ر.س"));
    EXPECT_EQ(textOf(failed, QStringLiteral("receiptChangeLabel")), QStringLiteral("Change due"));
}

TEST(ReceiptDialogTest, ReceiptBodyInEnglish)
{
    ReceiptData r = taxReceipt();
    // Blankness is judged on the trimmed value, but the text is shown as given: the spaces around
    // 7 stay, while the field of three spaces gets no row.
    r.customFields = ReceiptCustomFields{{QStringLiteral("Table"), QStringLiteral(" 7 ")},
                                         {QStringLiteral("Blank"), QStringLiteral("   ")}};
    ReceiptDialog dialog(r, 0, true, false, &english());
    EXPECT_EQ(textOf(dialog, QStringLiteral("receiptStoreName")), r.storeName);
    EXPECT_EQ(textOf(dialog, QStringLiteral("receiptVatNumber")), QStringLiteral("VAT number: 300000000000003"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("receiptTime")), QStringLiteral("2026-03-14  18:05"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("receiptLineTitle")), QStringLiteral("2 × Coffee"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("receiptLineNotes")), QStringLiteral("no sugar"));
    // The line discount stays Arabic in English.
    EXPECT_EQ(textOf(dialog, QStringLiteral("receiptLineDiscount")), QStringLiteral("خصم البند: -1.00 ر.س"));
    EXPECT_EQ(textOf(dialog, QStringLiteral("receiptLineTotal")), QStringLiteral("14.00 ر.س"));
    // Every custom field has the same object name, so the number found is the number of rows: one,
    // for "Table".
    const auto fields = dialog.findChildren<QWidget *>(QStringLiteral("receiptCustomField"));
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(textOf(*fields[0], QStringLiteral("label")), QStringLiteral("Table"));
    EXPECT_EQ(textOf(*fields[0], QStringLiteral("value")), QStringLiteral(" 7 "));
    EXPECT_EQ(rowValue(dialog, QStringLiteral("receiptSubtotal")), QStringLiteral("14.00 ر.س"));
    EXPECT_EQ(rowValue(dialog, QStringLiteral("receiptDiscount")), QStringLiteral("-2.00 ر.س"));
    auto *vat = dialog.findChild<QWidget *>(QStringLiteral("receiptVat"));
    ASSERT_TRUE(vat);
    // A whole rate is written without decimals; the tax test below covers 12.5, which gets two.
    EXPECT_EQ(textOf(*vat, QStringLiteral("label")), QStringLiteral("VAT (15%)"));
    EXPECT_EQ(rowValue(dialog, QStringLiteral("receiptPayment")), QStringLiteral("نقدي"));
    EXPECT_EQ(rowValue(dialog, QStringLiteral("receiptTotal")), QStringLiteral("12.00 ر.س"));
    // The label holds a picture when the code could be made; when it cannot, the same label
    // carries a text instead.
    auto *qr = dialog.findChild<QLabel *>(QStringLiteral("receiptQr"));
    ASSERT_TRUE(qr);
    EXPECT_FALSE(qr->pixmap().isNull());
    EXPECT_EQ(textOf(dialog, QStringLiteral("receiptQrCaption")), QStringLiteral("Tax invoice QR (ZATCA)"));
    EXPECT_LE(dialog.maximumWidth(), 360);
}

TEST(ReceiptDialogTest, TheMembershipWalletsPartShowsAsItsOwnLineWhenAbove0)
{
    struct Case {
        double wallet;
        const AppLocalizations *texts;
        QString label; // empty: no wallet line
    };
    // The line appears from 0.01 up, the same limit as for the change box: 0.01 has a row, 0.009
    // and 0 have none.
    const std::vector<Case> cases = {
        {120, &english(), QStringLiteral("Deduct from membership balance")},
        {120, &arabic(), QStringLiteral("خصم من رصيد العضوية")},
        {0.01, &english(), QStringLiteral("Deduct from membership balance")},
        {0.009, &english(), QString()},
        {0, &arabic(), QString()},
    };
    for (const Case &c : cases) {
        ReceiptData r = taxReceipt();
        r.membershipAmount = c.wallet;
        ReceiptDialog dialog(r, 0, true, true, c.texts);
        auto *wallet = dialog.findChild<QWidget *>(QStringLiteral("receiptWallet"));
        if (c.label.isEmpty()) {
            EXPECT_FALSE(wallet) << c.wallet;
            continue;
        }
        ASSERT_TRUE(wallet) << c.wallet;
        EXPECT_EQ(textOf(*wallet, QStringLiteral("label")), c.label);
        // Shown as a deduction, so a wallet part of 120 is written as minus 120.
        EXPECT_EQ(textOf(*wallet, QStringLiteral("value")), formatMoneyWithCurrency(-c.wallet));
    }
}

TEST(ReceiptDialogTest, AnEndlessNameIsCutToWhatALineHolds)
{
    ReceiptData r = taxReceipt();
    r.lines[0].name = QString(100'000, QLatin1Char('x'));
    ReceiptDialog dialog(r, 0, true, false, &english());
    const QString title = textOf(dialog, QStringLiteral("receiptLineTitle"));
    // The limit covers the whole title, so the quantity in front counts too, and the ellipsis at
    // the end is within it.
    EXPECT_LE(title.size(), kMaxReceiptTextChars);
    EXPECT_TRUE(title.startsWith(QStringLiteral("2 × xxx")));
    EXPECT_TRUE(title.endsWith(QChar(0x2026)));
}

TEST(ReceiptDialogTest, TaxPartsOnlyOnATaxInvoice)
{
    // Either condition alone is enough to drop all the tax parts: a number of nothing but spaces,
    // or tax switched off. The VAT amount and the QR text are still in the data, so their presence
    // does not bring the rows back.
    ReceiptData blankVat = taxReceipt();
    blankVat.taxNumber = QStringLiteral("  ");
    ReceiptData vatOff = taxReceipt();
    vatOff.taxEnabled = false;
    for (const ReceiptData &r : {blankVat, vatOff}) {
        ReceiptDialog dialog(r, 0, true, false, &arabic());
        EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("receiptVatNumber")));
        EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("receiptVat")));
        EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("receiptQr")));
    }
    ReceiptData r = taxReceipt();
    // A discount of 0 has no row at all, rather than one that reads 0.00.
    r.discount = 0;
    r.vatRate = 12.5;
    r.zatcaQr = QString(5000, QLatin1Char('q')); // too long for any QR code
    ReceiptDialog dialog(r, 0, true, false, &arabic());
    EXPECT_FALSE(dialog.findChild<QWidget *>(QStringLiteral("receiptDiscount")));
    auto *vat = dialog.findChild<QWidget *>(QStringLiteral("receiptVat"));
    ASSERT_TRUE(vat);
    EXPECT_EQ(textOf(*vat, QStringLiteral("label")), QStringLiteral("ضريبة القيمة المضافة (12.50%)"));
    // When the code cannot be drawn, the QR label keeps its place and its name and shows these
    // words.
    EXPECT_EQ(textOf(dialog, QStringLiteral("receiptQr")), QStringLiteral("رمز الفاتورة"));
}

// Sets closed only once the dialog that show() opened has been closed. The data is taken by value
// so that the coroutine owns it while it waits; closed is a bare pointer and must stay valid until
// then.
QCoro::Task<> showAndMark(QWidget *context, ReceiptData data, bool *closed)
{
    co_await ReceiptDialog::show(context, std::move(data), 5, true, false);
    *closed = true;
}

TEST(ReceiptDialogTest, OpensInsideTheWindowAndItsButtonClosesIt)
{
    QWidget window;
    window.resize(900, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ReceiptData r = taxReceipt();
    // The extra lines make the receipt taller than the 500 px window.
    for (int i = 0; i < 30; ++i)
        r.lines.append({QStringLiteral("Tea %1").arg(i), 1, 2, 2, QString(), 0});
    bool closed = false;
    // The coroutine runs at once up to its first wait, so the dialog is already open on the next
    // line. Dropping the returned task does not stop it; QCoro lets it run on.
    showAndMark(&window, r, &closed);
    const auto dialogs = WindowOverlay::of(&window)->openDialogs();
    ASSERT_EQ(dialogs.size(), 1);
    auto *dialog = qobject_cast<ReceiptDialog *>(dialogs.front());
    ASSERT_TRUE(dialog);
    // The dialog is a child inside the window, not a window of its own.
    EXPECT_EQ(dialog->window(), &window);
    EXPECT_LE(dialog->width(), 360);
    // Taller than the window: it fits inside and scrolls.
    EXPECT_LE(dialog->height(), window.height());
    auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("receiptScroll"));
    ASSERT_TRUE(scroll);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);

    auto *button = dialog->findChild<QPushButton *>(QStringLiteral("receiptCloseButton"));
    ASSERT_TRUE(button);
    button->click();
    // The click only starts the closing; the waiting coroutine resumes from the event loop.
    ASSERT_TRUE(test::waitUntil([&] { return bool(closed); }, 5000)) << "closed";
    EXPECT_TRUE(WindowOverlay::of(&window)->openDialogs().isEmpty());
}

// On the screens a shop uses, in the program's theme: the receipt is as tall as it needs up to the window's
// height, the page behind it is dimmed, and its one button stands whole inside the window, not below a fold.
TEST(ReceiptDialogTest, SizedToItsContentWithTheButtonAlwaysInSight)
{
    const test::ThemeScope theme;
    struct Case {
        const char *name;
        QSize window;
        int extraLines;
        const AppLocalizations *texts;
        std::optional<bool> scrolls; // none: whatever the receipt's height asks at that size
    };
    const QList<Case> cases{{"1920x1080, English", {1920, 1080}, 0, &english(), false},
                            {"1920x1080, Arabic", {1920, 1080}, 0, &arabic(), false},
                            {"1280x720, Arabic", {1280, 720}, 0, &arabic(), std::nullopt},
                            {"1280x720, a long sale", {1280, 720}, 30, &english(), true}};
    for (const Case &c : cases) {
        QWidget window;
        window.resize(c.window);
        window.setAutoFillBackground(true);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The page's colour near the window's corner, taken before the dialog opens. The same
        // point is grabbed again below to see that it has become darker.
        const QColor page = window.grab(QRect(2, 2, 1, 1)).toImage().pixelColor(0, 0);
        ReceiptData r = taxReceipt();
        for (int i = 0; i < c.extraLines; ++i)
            r.lines.append({QStringLiteral("Tea %1").arg(i), 1, 2, 2, QString(), 0});
        auto *dialog = new ReceiptDialog(r, 0, true, false, c.texts);
        WindowOverlay::of(&window)->openDialog(dialog);
        // Layout and painting need turns of the event loop; geometry read before them would not be
        // final.
        test::spinFor(30);
        auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("receiptScroll"));
        auto *button = dialog->findChild<QPushButton *>(QStringLiteral("receiptCloseButton"));
        ASSERT_TRUE(scroll && button) << c.name;
        // Dialog, button and scrolled body are all mapped into window coordinates, since their own
        // positions are relative to different parents.
        const QRect shown(dialog->mapTo(&window, QPoint()), dialog->size());
        EXPECT_TRUE(window.rect().contains(shown)) << c.name;
        const QRect buttonInWindow(button->mapTo(&window, QPoint()), button->size());
        EXPECT_TRUE(shown.contains(buttonInWindow)) << c.name << ": the button is cut";
        EXPECT_TRUE(button->isVisible()) << c.name;
        // Below the visible part of the scrolled body, never inside it.
        const QRect body(scroll->viewport()->mapTo(&window, QPoint()), scroll->viewport()->size());
        EXPECT_GE(buttonInWindow.top(), body.bottom()) << c.name;
        // An empty optional equals neither false nor true, so the case without an expectation
        // skips both branches.
        if (c.scrolls == false) {
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << c.name << ": scrolls on a screen it fits";
            EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << c.name;
        } else if (c.scrolls == true) {
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << c.name;
        }
        // The page beside the dialog is dimmed.
        const QColor beside = window.grab(QRect(2, 2, 1, 1)).toImage().pixelColor(0, 0);
        // The luminance must fall by more than a quarter, so a barely visible tint does not count
        // as dimmed.
        EXPECT_LT(test::relativeLuminance(beside), test::relativeLuminance(page) * 0.75) << c.name;
        // The dialog is closed and its events handled while the window still exists, before the
        // next case builds a new one.
        dialog->accept();
        test::spinFor(10);
    }
}

// The four corners are round, whatever reaches them: the header band at the top, the scroll bar of a long
// receipt (on the left in Arabic), the button's foot at the bottom. The window shows the dimmed page there.
TEST(ReceiptDialogTest, AllFourCornersAreRoundInTheRenderedWindow)
{
    const test::ThemeScope theme;
    struct Case {
        const char *name;
        bool reprint;
        int extraLines;
        const AppLocalizations *texts;
    };
    const QList<Case> cases{{"AfterASaleEnglish", false, 0, &english()},
                            {"AReprintArabic", true, 0, &arabic()},
                            {"ALongSaleThatScrollsArabic", false, 30, &arabic()},
                            {"ALongReprintThatScrollsEnglish", true, 30, &english()}};
    for (const Case &c : cases) {
        QWidget window;
        window.resize(1280, 720);
        window.setAutoFillBackground(true);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ReceiptData r = taxReceipt();
        for (int i = 0; i < c.extraLines; ++i)
            r.lines.append({QStringLiteral("Tea %1").arg(i), 1, 2, 2, QString(), 0});
        auto *dialog = new ReceiptDialog(r, 5, true, c.reprint, c.texts);
        WindowOverlay::of(&window)->openDialog(dialog);
        test::spinFor(30);
        // Taken from the screen, so the corners hold what really ends up there, with the page
        // behind the dialog included. The widget coordinates below are used directly as pixels,
        // which holds at a device pixel ratio of 1.
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        test::keepForReview(shown, QStringLiteral("receipt-dialog-corners-") + QString::fromLatin1(c.name));
        const QRect box(dialog->mapTo(&window, QPoint()), dialog->size());
        // The colour behind the dialog is read 2 px outside its box, so that margin has to lie
        // within the window.
        ASSERT_TRUE(window.rect().contains(box.adjusted(-2, -2, 2, 2))) << c.name;
        const QColor scrim = shown.pixelColor(box.left() - 2, box.center().y());
        // One pixel in from each corner lies inside the dialog's rectangle but outside a rounded
        // outline, so it must have the colour found beside the dialog. A child that paints a
        // square corner over it shows its own colour there.
        const QList<std::pair<const char *, QPoint>> corners{{"top left", box.topLeft() + QPoint(1, 1)},
                                                             {"top right", box.topRight() + QPoint(-1, 1)},
                                                             {"bottom left", box.bottomLeft() + QPoint(1, -1)},
                                                             {"bottom right", box.bottomRight() + QPoint(-1, -1)}};
        for (const auto &[corner, at] : corners)
            EXPECT_EQ(shown.pixelColor(at), scrim) << c.name << ", " << corner << ": square";
        // The band itself still reaches the top edge between the corners.
        const QRgb band = c.reprint ? 0xFFF97316 : 0xFF16A34A;
        if (c.extraLines == 0)
            EXPECT_EQ(shown.pixel(box.center().x(), box.top() + 1), band) << c.name;
        dialog->accept();
        test::spinFor(10);
    }
}

// The sale of the 150 % report: three lines, one with a note, the seller, VAT and the QR code.
ReceiptData threeLineReceipt()
{
    ReceiptData r = taxReceipt();
    r.storeName = QStringLiteral("متجر تمريك التجريبي");
    r.lines = {{QStringLiteral("عصير برتقال طازج"), 1, 14.95, 14.95, QString(), 0},
               {QStringLiteral("شاي بالنعناع"), 1, 7, 7, QString(), 0},
               {QStringLiteral("قهوة عربية"), 1, 12, 12, QStringLiteral("صغير"), 0}};
    r.customFields = QList<std::pair<QString, QString>>{{QStringLiteral("البائع"), QStringLiteral("سارة الكاشير")}};
    // The sums agree here too, but VAT is added on top, unlike in taxReceipt(): 14.95 + 7 + 12 =
    // 33.95, 15 % of it is 5.09, together 39.04.
    r.subtotalGross = 33.95;
    r.discount = 0;
    r.vatAmount = 5.09;
    r.total = 39.04;
    return r;
}

// The rows of picture in which some pixel has exactly colour.
int rowsWith(const QImage &picture, QRgb colour)
{
    // In this format each pixel reads back with full alpha, so it can be compared with an opaque
    // colour whatever format the grab had.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) {
                ++rows;
                // One match is enough; going on would count the row once for each matching pixel.
                break;
            }
    return rows;
}

// A receipt taller than its window (a 1280x720 window at 144 DPI, or at 96 DPI) shows its total whole: the
// orange figures in the window's picture are as tall as the total's label drawn by itself, never cut at the
// scroll edge nor left below it. The QR code is reached by scrolling.
TEST(ReceiptDialogTest, TheTotalStaysWholeInSightWhenTheReceiptScrolls)
{
    const test::ThemeScope theme;
    constexpr QRgb kTotalOrange = 0xFFEA580C;
    for (const qreal scale : {1.0, 1.5})
        for (const AppLocalizations *texts : {&arabic(), &english()}) {
            const std::string name = (texts == &english() ? "en " : "ar ") + std::to_string(int(scale * 100)) + "%";
            // Set up before the window and, being declared first, undone after it, so the scale
            // holds for the window's whole life.
            const test::ScreenScaleScope scaled(scale);
            QWidget window;
            window.resize(test::kClientAt144Dpi);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            auto *dialog = new ReceiptDialog(threeLineReceipt(), 0, true, false, texts);
            dialog->setMaximumHeight(window.height() - 48); // as show() does
            WindowOverlay::of(&window)->openDialog(dialog);
            test::spinFor(30);
            auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("receiptScroll"));
            auto *button = dialog->findChild<QPushButton *>(QStringLiteral("receiptCloseButton"));
            ASSERT_TRUE(scroll && button) << name;
            // Without this the checks below would pass on a receipt that fits, and prove nothing
            // about scrolling.
            ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << name << ": the receipt fits, nothing to see";

            const QImage shown = window.grab().toImage();
            test::keepForReview(shown, QStringLiteral("receipt-dialog-scrolls-%1-%2")
                                           .arg(texts == &english() ? QStringLiteral("en") : QStringLiteral("ar"))
                                           .arg(int(scale * 100)));
            // The grabbed image is measured in device pixels and the widgets in logical ones, so
            // the rectangle is multiplied: at a ratio of 1.5, point 100 is pixel 150.
            const qreal ratio = shown.devicePixelRatio();
            // From the dialog's top down to the button's top, so nothing of the button's own
            // colours is counted.
            const QRect above(dialog->mapTo(&window, QPoint()),
                              QSize(dialog->width(), button->mapTo(dialog, QPoint()).y()));
            const QImage inSight = shown.copy(QRect(above.topLeft() * ratio, above.size() * ratio));
            auto *total = dialog->findChild<QWidget *>(QStringLiteral("receiptTotal"));
            ASSERT_TRUE(total) << name;
            auto *figures = total->findChild<QLabel *>(QStringLiteral("value"));
            ASSERT_TRUE(figures) << name;
            const int whole = rowsWith(figures->grab().toImage(), kTotalOrange);
            // Guards the comparison: if the figures were drawn in another colour, both counts
            // would be 0 and agree.
            ASSERT_GT(whole, 5) << name;
            // A row either way: at 150 % the figures' edge falls on another device pixel as they move.
            EXPECT_NEAR(rowsWith(inSight, kTotalOrange), whole, 1) << name << ": the total is cut or out of sight";

            // Scrolled to its end, the QR code is in sight and the total still whole.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            test::spinFor(10);
            auto *qr = dialog->findChild<QWidget *>(QStringLiteral("receiptQr"));
            ASSERT_TRUE(qr) << name;
            // The QR code's place relative to the visible part of the body; it must lie wholly
            // within it, not just touch it.
            const QRect qrInViewport(qr->mapTo(scroll->viewport(), QPoint()), qr->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(qrInViewport)) << name;
            // A fresh picture, cut with the same rectangle as before, since scrolling moves the
            // body and not the dialog or its button.
            const QImage atEnd = window.grab().toImage();
            EXPECT_NEAR(rowsWith(atEnd.copy(QRect(above.topLeft() * ratio, above.size() * ratio)), kTotalOrange), whole,
                        1)
                << name << ": at the end";
            dialog->accept();
            test::spinFor(10);
        }
}

} // namespace
