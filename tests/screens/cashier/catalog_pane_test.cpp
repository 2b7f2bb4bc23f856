/*
 * Drives the selling screen's catalog pane end to end: search and scanning, category chips,
 * product cards, the options picker, manual lines and payment by keyboard. Most cases prepare the
 * test back office, open the screen, send input to the window or a control, and then compare the
 * current cart, the toasts and the requests the back office received. Data changed in the back
 * office before open() is what the screen loads. Work that finishes later is awaited with
 * waitUntil, while things that must not happen are checked after a short spin of the event loop.
 */
#include "screens/cashier/pos_screen_fixture.h"

#include "components/product_grid.h"
#include "components/window_overlay.h"
#include "screens/cashier/catalog_pane.h"
#include "state/cart_state.h"
#include "support/contrast.h"
#include "support/focus_ring_look.h"
#include "support/review_shot.h"
#include "support/window_keys.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QScreen>

using namespace tamrik;
using namespace tamrik::test;

namespace {

class CatalogPaneTest : public PosScreenTest
{
protected:
    QLineEdit *search() const { return find<QLineEdit>(QStringLiteral("productSearch")); }
    CartState *cart() const { return screen->currentCart(); }
    QStringList visibleIds() const
    {
        QStringList ids;
        for (const Product &p : screen->catalog()->_visible())
            ids.append(p.id);
        return ids;
    }
    // One entry for each cart line, not for each unit, so two of the same product on one line give
    // a single id. A manual line has no product and shows as "manual:" and its name.
    QStringList cartProducts() const
    {
        QStringList ids;
        for (const CartLine &l : cart()->lines())
            ids.append(l.product ? l.product->id : QStringLiteral("manual:") + l.name);
        return ids;
    }
    // Changes the back office's rows and not the stock already loaded by a running screen, so the
    // tests call it before open(). Just the product's rows in wh-main are touched; with no such
    // row the stock stays as it was.
    void setStock(const QString &productId, double qty)
    {
        QJsonArray stock = office.collection(TestBackOffice::kInventory);
        for (int i = 0; i < stock.size(); ++i) {
            QJsonObject row = stock.at(i).toObject();
            if (row.value(QStringLiteral("productId")).toString() == productId &&
                row.value(QStringLiteral("warehouseId")).toString() == QLatin1String("wh-main")) {
                row.insert(QStringLiteral("currentQuantity"), qty);
                // toObject() gave a copy, so the changed row has to be put back into the array,
                // and the array into the back office.
                stock.replace(i, row);
            }
        }
        office.setCollection(TestBackOffice::kInventory, stock);
    }
    // What a scanner or a cashier types reaches the window, which gives it to the focused field.
    void typeAndEnter(const QString &text)
    {
        // With an empty text nothing is typed and the call is a bare Enter, which the payment test
        // relies on.
        typeIntoWindow(window.get(), text);
        QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        settle();
    }
    // Counts the pages that exist under the window, shown or hidden, so zero means the page is
    // gone and not just out of sight.
    qsizetype checkoutPages() const { return window->findChildren<QDialog *>(QStringLiteral("checkoutPage")).size(); }
    // The last of the open dialogs, or null when none is open; tests wait on that null to see a
    // picker open and close.
    QDialog *dialog() const
    {
        const QList<QDialog *> open = WindowOverlay::of(window.get())->openDialogs();
        return open.isEmpty() ? nullptr : open.last();
    }
};

} // namespace

TEST_F(CatalogPaneTest, SearchIsFocusedWhenTheCatalogShowsAndWhenTheProductsTabReturns)
{
    open();
    EXPECT_EQ(QApplication::focusWidget(), search());
    click(QStringLiteral("tabCustomer"));
    // Focus is parked on another control first, so the last check passes only if the return to the
    // products tab moves it back.
    find(QStringLiteral("tabInvoices"))->setFocus();
    ASSERT_NE(QApplication::focusWidget(), search());
    click(QStringLiteral("tabProducts"));
    EXPECT_EQ(QApplication::focusWidget(), search());
}

TEST_F(CatalogPaneTest, FilterFoldsDigitsAndCaseAndPutsSoldOutLastInCatalogOrder)
{
    // In catalog order prd-002 would not be last; at zero stock it has to move behind everything
    // still for sale.
    setStock(QStringLiteral("prd-002"), 0);
    open();
    const QStringList all = visibleIds();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.last(), QStringLiteral("prd-002")) << "sold out goes last";
    EXPECT_EQ(all.first(), QStringLiteral("prd-001"));

    // The digits fold to 001 and the case is ignored, so this finds the product with the SKU
    // BAK-001. The next search finds the same product by its name.
    search()->setText(QStringLiteral("BAK-٠٠١")); // Arabic-Indic digits, capitals
    EXPECT_EQ(visibleIds(), QStringList{QStringLiteral("prd-005")});
    search()->setText(QStringLiteral("CROISSANT"));
    EXPECT_EQ(visibleIds(), QStringList{QStringLiteral("prd-005")});
    EXPECT_TRUE(find<QAction>(QStringLiteral("productSearchClear"))->isVisible());
    find<QAction>(QStringLiteral("productSearchClear"))->trigger();
    EXPECT_EQ(search()->text(), QString());
    EXPECT_EQ(visibleIds(), all);

    // A category narrows it; "All" brings every category back and the text filter stays.
    search()->setText(QStringLiteral("a"));
    // Kept so that leaving the category can be compared with the list the text alone gave.
    const QStringList withText = visibleIds();
    click(QStringLiteral("categoryChip_cat-bakery"));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("categoryChip_cat-bakery"))->property("selected").toBool());
    for (const QString &id : visibleIds())
        EXPECT_EQ(product(id).categoryId, QStringLiteral("cat-bakery"));
    click(QStringLiteral("categoryChip_all"));
    EXPECT_EQ(visibleIds(), withText);
    EXPECT_EQ(search()->text(), QStringLiteral("a"));
}

TEST_F(CatalogPaneTest, ScanAddsTheExactBarcodeOrSkuAndEmptiesTheField)
{
    open();
    // Drops the requests made while opening, so the check at the end sees just those caused by the
    // scans.
    office.clearRequests();
    // The spaces round the code are part of the case: they must be trimmed before the barcode is
    // compared.
    scan(QStringLiteral("  6281000000059 "));
    ASSERT_TRUE(waitUntil([&] { return cartProducts() == QStringList{QStringLiteral("prd-005")}; }, kSlowMachineMs));
    EXPECT_EQ(search()->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), search()) << "the next scan goes to the same field";
    scan(QStringLiteral("DRK-003"));
    ASSERT_TRUE(waitUntil([&] { return cart()->lines().size() == 2; }, kSlowMachineMs));
    EXPECT_TRUE(office.requests("GET", QStringLiteral("/products/lookup")).isEmpty()) << "known codes stay local";
}

// An Arabic keyboard layout types the same code in Arabic-Indic or Persian digits.
TEST_F(CatalogPaneTest, ACodeInArabicDigitsIsTheSameCodeAtTheScan)
{
    open();
    office.clearRequests();
    // The first two are one barcode, in Arabic-Indic and in Persian digits with spaces round it;
    // the third is the SKU of the same product.
    const QStringList codes = {QString::fromUtf16(u"٦٢٨١٠٠٠٠٠٠٠٥٩"), QString::fromUtf16(u" ۶۲۸۱۰۰۰۰۰۰۰۵۹ "),
                               QString::fromUtf16(u"BAK-٠٠١")};
    for (qsizetype i = 0; i < codes.size(); ++i) {
        typeAndEnter(codes.at(i));
        // All three codes mean prd-005, so its quantity climbs 1, 2, 3 while the cart keeps a
        // single line. Waiting for each step keeps one code from hiding the failure of another.
        ASSERT_TRUE(
            waitUntil([&] { return cart()->qtyInCart(QStringLiteral("prd-005")) == double(i + 1); }, kSlowMachineMs))
            << codes.at(i).toStdString();
        EXPECT_EQ(search()->text(), QString()) << codes.at(i).toStdString();
    }
    EXPECT_TRUE(office.requests("GET", QStringLiteral("/products/lookup")).isEmpty()) << "known codes stay local";
    EXPECT_EQ(cartProducts(), QStringList{QStringLiteral("prd-005")});
}

// The hint under the total says Enter pays: with the field empty it opens payment, once for a held key;
// with a code in the field Enter still scans it.
TEST_F(CatalogPaneTest, EnterInTheEmptySearchFieldPaysOnceAndACodeStillScans)
{
    open();
    // openShift answers with no value when it succeeds; anything else ends the test before the
    // payment steps.
    ASSERT_EQ(await(pos->openShift(100)), std::nullopt);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), search());

    typeAndEnter(QString()); // an empty ticket has nothing to pay
    EXPECT_EQ(checkoutPages(), 0);
    EXPECT_EQ(dialog(), nullptr);

    typeAndEnter(QStringLiteral("DRK-003"));
    ASSERT_TRUE(waitUntil([&] { return cart()->lines().size() == 1; }, kSlowMachineMs));
    EXPECT_EQ(checkoutPages(), 0) << "the scanner's Enter scans";
    typeAndEnter(QStringLiteral("no-such-code"));
    ASSERT_TRUE(waitUntil([&] { return office.requests("GET", QStringLiteral("/products/lookup")).size() == 1; },
                          kSlowMachineMs));
    EXPECT_EQ(checkoutPages(), 0) << "an unknown code is looked up, not paid";
    // The unknown code is still in the field, and Enter pays only when the field is empty, so it
    // is cleared before the held key.
    find<QAction>(QStringLiteral("productSearchClear"))->trigger();
    ASSERT_EQ(QApplication::focusWidget(), search());

    // The repeats of a held Enter arrive while the checkout is opening. They must neither open a
    // second page nor reach the page and issue the sale.
    holdKey(window.get(), Qt::Key_Return, 4);
    settle();
    EXPECT_EQ(checkoutPages(), 1);
    // A sale that must not happen cannot be waited for, so the event loop gets a moment in which a
    // wrong request would show up.
    spinFor(100);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 0) << "a held Enter does not issue as well";
    EXPECT_EQ(cart()->lines().size(), 1);
}

// The cashier's two presses: Enter in the empty search field opens the payment, and the next Enter issues the
// sale, for the checkout opens on the paid amount rather than on its Back button.
class EnterTwiceTest : public CatalogPaneTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(EnterTwiceTest, EnterPaysAndEnterAgainIssuesOneSale)
{
    const ThemeScope theme;
    const QString language = QLatin1String(GetParam());
    open({1280, 720}, language);
    ASSERT_EQ(await(pos->openShift(100)), std::nullopt);
    settle();
    typeAndEnter(QStringLiteral("DRK-003"));
    ASSERT_TRUE(waitUntil([&] { return cart()->lines().size() == 1; }, kSlowMachineMs));
    ASSERT_EQ(QApplication::focusWidget(), search());

    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    settle();
    ASSERT_EQ(checkoutPages(), 1);
    // Focus may be nowhere, so a null is turned into "nothing" and the failure message names what
    // held it instead of crashing.
    QWidget *focused = QApplication::focusWidget();
    EXPECT_EQ(focused ? focused->objectName().toStdString() : "nothing", "paidField");
    keepForReview(window.get(), QStringLiteral("checkout_") + language);

    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    // Both must hold: the sale empties the cart and the checkout page goes away.
    ASSERT_TRUE(waitUntil([&] { return cart()->isEmpty() && checkoutPages() == 0; }, kSlowMachineMs));
    // Leaves time for a second, unwanted sale to arrive before the requests are counted.
    spinFor(100);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 1);
}

// Names each case by its language, so the results read "en" and "ar" instead of index numbers.
INSTANTIATE_TEST_SUITE_P(Languages, EnterTwiceTest, ::testing::Values("en", "ar"),
                         [](const auto &info) { return std::string(info.param); });

TEST_F(CatalogPaneTest, TheFirstOfTwoProductsWithTheSameSkuIsTaken)
{
    // prd-004 is given the SKU that prd-003 already has. The array is a copy, so it is stored
    // back, and that happens before open() so the screen loads the pair.
    QJsonArray products = office.collection(TestBackOffice::kProducts);
    QJsonObject twin = products.at(3).toObject(); // prd-004
    twin.insert(QStringLiteral("sku"), QStringLiteral("DRK-003"));
    products.replace(3, twin);
    office.setCollection(TestBackOffice::kProducts, products);
    open();
    scan(QStringLiteral("DRK-003"));
    ASSERT_TRUE(waitUntil([&] { return cartProducts() == QStringList{QStringLiteral("prd-003")}; }, kSlowMachineMs));
}

TEST_F(CatalogPaneTest, AnUnknownCodeAsksTheServiceOnceAndLeavesTheText)
{
    open();
    office.clearRequests();
    scan(QStringLiteral("999"));
    ASSERT_TRUE(waitUntil([&] { return office.requests("GET", QStringLiteral("/products/lookup")).size() == 1; },
                          kSlowMachineMs));
    // The lookup request has been seen, but its answer may still be on the way; a line or a toast
    // that it wrongly caused would appear in this time.
    spinFor(100);
    EXPECT_TRUE(cart()->isEmpty());
    EXPECT_EQ(search()->text(), QStringLiteral("999"));
    EXPECT_TRUE(toastTexts().isEmpty());
}

TEST_F(CatalogPaneTest, SoldOutScansAndTapsAreRefusedWithTheirToasts)
{
    setStock(QStringLiteral("prd-003"), 0);
    open();
    // The barcode of prd-003. The screen is opened without a language here and its toasts are
    // expected in Arabic.
    scan(QStringLiteral("6281000000035"));
    ASSERT_TRUE(
        waitUntil([&] { return toastTexts().contains(QStringLiteral("هذا المنتج نفذ من المخزون")); }, kSlowMachineMs));
    EXPECT_EQ(search()->text(), QStringLiteral("6281000000035"));
    EXPECT_TRUE(cart()->isEmpty());

    search()->setText(QStringLiteral("DRK-003")); // the card alone in view
    auto *card = find(QStringLiteral("productCard_prd-003"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->property("soldOut").toBool());
    clickWidget(card);
    // The tap's text is also the end of the scan's toast, but contains() on a string list compares
    // whole entries, so the earlier toast cannot satisfy this wait.
    ASSERT_TRUE(waitUntil([&] { return toastTexts().contains(QStringLiteral("نفذ من المخزون")); }, kSlowMachineMs));
    EXPECT_TRUE(cart()->isEmpty());
}

TEST_F(CatalogPaneTest, TheFourthTapOnAStockOfThreeIsRefusedWhileAnUnlimitedProductIsNot)
{
    open({1280, 720}, QStringLiteral("en"));
    const Product kunafa = product(QStringLiteral("prd-009")); // three in stock
    // Each tap is awaited before the next, so each one sees the quantity left by the one before:
    // 1, 2, 3, and the fourth is refused with the one toast.
    for (int i = 0; i < 4; ++i)
        await(screen->catalog()->_tapProduct(kunafa));
    EXPECT_EQ(cart()->qtyInCart(QStringLiteral("prd-009")), 3);
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("This product is out of stock")});

    const Product delivery = product(QStringLiteral("prd-010")); // not tracked
    for (int i = 0; i < 5; ++i)
        await(screen->catalog()->_tapProduct(delivery));
    EXPECT_EQ(cart()->qtyInCart(QStringLiteral("prd-010")), 5);
    // Still the toast from the fourth kunafa: five taps on the untracked product added none.
    EXPECT_EQ(toastTexts().size(), 1);
}

TEST_F(CatalogPaneTest, OptionsThatCannotLoadSellPlainOnlineAndAreRefusedOffline)
{
    open({1280, 720}, QStringLiteral("en"));
    Product coffee = product(QStringLiteral("prd-001")); // its options come from its details
    // Emptying the groups on this copy makes the tap ask for the product's details, which the
    // fault below answers with status 500.
    coffee.modifierGroups.clear();
    office.setFault(QStringLiteral("/products/prd-001"), BackOfficeFault::withStatus(500));

    // Online, the failed details do not stop the sale: the product goes onto the ticket without
    // options or notes.
    await(screen->catalog()->_tapProduct(coffee));
    EXPECT_EQ(cartProducts(), QStringList{QStringLiteral("prd-001")});
    EXPECT_TRUE(cart()->lines().first().notes.isEmpty());

    watcher.change({QStringLiteral("none")});
    // The controller learns of the lost network through the watcher, so the second tap has to wait
    // until it counts itself offline.
    ASSERT_TRUE(waitUntil([&] { return !pos->online(); }, kSlowMachineMs));
    await(screen->catalog()->_tapProduct(coffee));
    // A refused tap must neither add a line nor raise the quantity of the plain one already there,
    // hence both checks.
    EXPECT_EQ(cart()->lines().size(), 1);
    EXPECT_EQ(cart()->lines().first().quantity, 1);
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral(
                                "Couldn't load this product's options — connect to the internet once to enable them")});
}

TEST_F(CatalogPaneTest, AProductWithOptionsGoesThroughThePicker)
{
    open();
    auto *card = find(QStringLiteral("productCard_prd-001"));
    ASSERT_TRUE(card);
    clickWidget(card);
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }, kSlowMachineMs));
    settle();
    click(QStringLiteral("modOption_grp-size_opt-large"));
    click(QStringLiteral("modAdd"));
    ASSERT_TRUE(waitUntil([&] { return cart()->lines().size() == 1; }, kSlowMachineMs));
    // The chosen size reaches the line in two places: in the unit price and, by its Arabic name,
    // in the notes.
    EXPECT_EQ(cart()->lines().first().unitPrice, 16);
    EXPECT_EQ(cart()->lines().first().notes, QStringLiteral("كبير"));

    // A cancelled picker adds nothing.
    clickWidget(card);
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }, kSlowMachineMs));
    settle();
    click(QStringLiteral("modCancel"));
    ASSERT_TRUE(waitUntil([&] { return dialog() == nullptr; }, kSlowMachineMs));
    EXPECT_EQ(cart()->lines().size(), 1);
}

// What the window shows now, as the cashier sees it.
QImage shownWindow(QWidget *window)
{
    // Reads the pixels from the screen instead of asking the widget to paint itself. Callers cut
    // the result with rectangles in window coordinates, which match image pixels at a device pixel
    // ratio of 1. The fixed format gives every image the same pixel layout.
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The picker's scrim dims the page; the chips row above it is still the row of chips, dimmed, not hidden
// under the picker, so the cashier still sees which category the grid shows.
struct ChipsCase {
    // Becomes part of the test's name, where the test library accepts just letters, digits and
    // underscores, and of the kept picture's name.
    const char *name;
    QSize window;
    const char *language;
};

class CatalogPaneChipsBesidePicker : public CatalogPaneTest, public ::testing::WithParamInterface<ChipsCase>
{
};

TEST_P(CatalogPaneChipsBesidePicker, StayInSightDimmed)
{
    const ChipsCase &c = GetParam();
    const test::ThemeScope theme;
    open(c.window, QString::fromLatin1(c.language));
    auto *chips = find(QStringLiteral("categoryBar"));
    ASSERT_TRUE(chips && chips->isVisible());
    // The row is measured and pictured before the picker opens; the same rectangle is cut from the
    // later picture, so the pixels can be compared one by one.
    const QRect row(chips->mapTo(window.get(), QPoint()), chips->size());
    const QImage before = shownWindow(window.get()).copy(row);

    clickWidget(find(QStringLiteral("productCard_prd-001")));
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }, kSlowMachineMs));
    settle();
    const QRect picker(dialog()->mapTo(window.get(), QPoint()), dialog()->size());
    EXPECT_TRUE(window->rect().contains(picker)) << c.name;
    const QImage shown = shownWindow(window.get());
    keepForReview(shown, QStringLiteral("picker-over-selling-screen-") + QString::fromLatin1(c.name));
    const QImage after = shown.copy(row);

    // The scrim is black at 115/255 over the page.
    const auto dimmed = [](int channel) { return channel * (255 - 115) / 255; };
    int differing = 0;
    for (int y = 0; y < row.height(); ++y)
        for (int x = 0; x < row.width(); ++x) {
            const QRgb was = before.pixel(x, y), now = after.pixel(x, y);
            // Each channel may be off by 2 for rounding in the blend: where 109 is expected, 107
            // to 111 passes. A single channel outside that makes the pixel count as different.
            if (std::abs(qRed(now) - dimmed(qRed(was))) > 2 || std::abs(qGreen(now) - dimmed(qGreen(was))) > 2 ||
                std::abs(qBlue(now) - dimmed(qBlue(was))) > 2)
                ++differing;
        }
    EXPECT_EQ(differing, 0) << c.name << ": of " << row.width() * row.height() << " pixels of the chips row";
    // Dimmed pixels alone do not place the picker, so its rectangle must also stay clear of the
    // row.
    EXPECT_FALSE(picker.intersects(row)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, CatalogPaneChipsBesidePicker,
                         ::testing::Values(ChipsCase{"Arabic1280x720", {1280, 720}, "ar"},
                                           ChipsCase{"English1280x720", {1280, 720}, "en"},
                                           ChipsCase{"Arabic1366x768", {1366, 768}, "ar"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Where the room below the chips is too short for the picker, it stays centred, whole inside the window.
TEST_F(CatalogPaneTest, APickerTallerThanTheRoomBelowTheChipsStaysCentred)
{
    const test::ThemeScope theme;
    open({1280, 560});
    clickWidget(find(QStringLiteral("productCard_prd-001")));
    ASSERT_TRUE(waitUntil([&] { return dialog() != nullptr; }, kSlowMachineMs));
    settle();
    const QRect picker(dialog()->mapTo(window.get(), QPoint()), dialog()->size());
    EXPECT_TRUE(window->rect().contains(picker));
    // Centres are whole numbers, and halving an odd or even height can shift one by a pixel, so a
    // difference of 1 is allowed.
    EXPECT_LE(std::abs(picker.center().y() - window->rect().center().y()), 1);
}

TEST_F(CatalogPaneTest, ManualProductNeedsANameAndReadsAnEmptyPriceAsZero)
{
    open();
    auto *name = find<QLineEdit>(QStringLiteral("manualName"));
    auto *price = find<QLineEdit>(QStringLiteral("manualPrice"));
    // A name of blanks counts as no name. The refused add leaves both fields as they were, so
    // nothing typed is lost.
    name->setText(QStringLiteral("   "));
    price->setText(QStringLiteral("5"));
    click(QStringLiteral("manualAdd"));
    EXPECT_TRUE(cart()->isEmpty());
    EXPECT_EQ(name->text(), QStringLiteral("   "));
    EXPECT_EQ(price->text(), QStringLiteral("5"));

    name->setText(QStringLiteral(" Gift wrap "));
    price->clear();
    click(QStringLiteral("manualAdd"));
    ASSERT_EQ(cart()->lines().size(), 1);
    EXPECT_EQ(cart()->lines().first().name, QStringLiteral("Gift wrap"));
    EXPECT_EQ(cart()->lines().first().unitPrice, 0);
    // A manual line carries no product, just its own name and price; cartProducts() tells the two
    // kinds apart by this.
    EXPECT_FALSE(cart()->lines().first().product);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(price->text().isEmpty());

    // Enter in the price field adds too.
    name->setText(QStringLiteral("Bag"));
    // The keys go to the price field itself, so this Enter is the field's own and not the one that
    // scans or pays.
    price->setFocus();
    QTest::keyClicks(price, QStringLiteral("2.5"));
    QTest::keyClick(price, Qt::Key_Return);
    ASSERT_EQ(cart()->lines().size(), 2);
    EXPECT_EQ(cart()->lines().last().unitPrice, 2.5);
}

TEST_F(CatalogPaneTest, ACodeOnlyTheServiceKnowsGoesOntoTheTicketButNotIntoTheCatalog)
{
    open();
    const QString retired = QStringLiteral("6281000000103"); // not sold any more: not in the catalog
    // Proves the starting point: if the catalog held this barcode, the scan would be settled
    // locally and the lookup would go untested. Products without a barcode compare as an empty
    // string.
    for (const Product &p : pos->products())
        ASSERT_NE(p.barcode.value_or(QString()), retired);
    office.clearRequests();
    scan(retired);
    ASSERT_TRUE(waitUntil([&] { return cart()->lines().size() == 1; }, kSlowMachineMs));
    EXPECT_EQ(cartProducts(), QStringList{QStringLiteral("prd-011")});
    EXPECT_EQ(office.requests("GET", QStringLiteral("/products/lookup")).size(), 1);
    EXPECT_EQ(search()->text(), QString());
    // The product found by the lookup stays on the ticket alone; the list the grid is filled from
    // must not grow.
    for (const Product &p : pos->products())
        EXPECT_NE(p.id, QStringLiteral("prd-011"));
}

// Selling with the keyboard alone: Tab from the search field goes through the manual row and the chips into the
// grid, the arrows move among the cards as they stand on screen, Enter and Space tap the card, and Tab goes on
// to the payment, which Space opens and Enter issues.
class KeyboardSellingTest : public CatalogPaneTest, public ::testing::WithParamInterface<const char *>
{
protected:
    QString focusedName() const
    {
        QWidget *focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QStringLiteral("nothing");
    }
    // Sends the key to the window and not to a chosen widget, so it goes wherever the focus really
    // is, and then lets the screen settle before the next look at it.
    void press(Qt::Key key)
    {
        QTest::keyClick(window->windowHandle(), key);
        settle();
    }
};

TEST_P(KeyboardSellingTest, TabReachesTheCardsArrowsMoveAndEnterOrSpaceAddsThenPays)
{
    const ThemeScope theme;
    const QString language = QLatin1String(GetParam());
    open({1280, 720}, language);
    ASSERT_EQ(await(pos->openShift(100)), std::nullopt);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), search());

    auto *grid = find<ProductGrid>(QStringLiteral("productGrid"));
    // Tile rectangles are relative to the grid's viewport; this is the viewport's place in the
    // window, used below to find a tile in a picture of the whole window.
    const QRect gridBox(grid->viewport()->mapTo(window.get(), QPoint()), grid->viewport()->size());
    QStringList stops;
    // Nine stops are expected; the limit of 12 ends the loop if Tab never reaches the grid, and
    // the comparison below then shows where it went.
    for (int i = 0; i < 12 && QApplication::focusWidget() != grid; ++i) {
        press(Qt::Key_Tab);
        stops.append(focusedName());
    }
    EXPECT_EQ(stops,
              (QStringList{QStringLiteral("manualName"), QStringLiteral("manualPrice"), QStringLiteral("manualAdd"),
                           QStringLiteral("categoryChip_all"), QStringLiteral("categoryChip_cat-drinks"),
                           QStringLiteral("categoryChip_cat-bakery"), QStringLiteral("categoryChip_cat-meals"),
                           QStringLiteral("categoryChip_cat-sweets"), QStringLiteral("productGrid")}));
    ASSERT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(grid->currentIndex(), 0);
    EXPECT_EQ(grid->accessibleName(), find(QStringLiteral("productCard_prd-001"))->accessibleName());

    // Down a row, then one card onwards in the reading direction: left in Arabic, right in English.
    const int columns = grid->columnCount();
    // With one column, the card after the first of the second row would already be in the third.
    // With 4 columns, Down goes from index 0 to 4 and the next key to 5, in the same row.
    ASSERT_GE(columns, 2);
    press(Qt::Key_Down);
    EXPECT_EQ(grid->currentIndex(), columns);
    const bool arabic = language == QLatin1String("ar");
    press(arabic ? Qt::Key_Left : Qt::Key_Right);
    ASSERT_EQ(grid->currentIndex(), columns + 1);
    const QRect was = grid->tileRect(columns), now = grid->tileRect(columns + 1);
    // Must be true in Arabic and false in English: the next card's centre lies to the left only
    // when reading runs from right to left.
    EXPECT_EQ(now.center().x() < was.center().x(), arabic) << "the next card stands further in the reading direction";
    const QImage shot = window->grab().toImage();
    EXPECT_TRUE(focusRingDrawnAt(shot, now.translated(gridBox.topLeft()))) << "the current card shows the focus";
    // The ring has to leave the card it was on, or two cards would look current.
    EXPECT_FALSE(focusRingDrawnAt(shot, was.translated(gridBox.topLeft())));
    keepForReview(window.get(), QStringLiteral("keyboard-focus-on-a-card-") + language);

    const Product chosen = grid->productAt(columns + 1);
    // A product with options would open the picker, and Enter and Space could not add it directly.
    ASSERT_FALSE(chosen.hasModifiers);
    press(Qt::Key_Return);
    press(Qt::Key_Space);
    EXPECT_EQ(cartProducts(), QStringList{chosen.id});
    EXPECT_EQ(cart()->qtyInCart(chosen.id), 2);
    EXPECT_EQ(QApplication::focusWidget(), grid) << "the keyboard stays on the card";

    // Tab has to be able to leave the grid again; the limit keeps a focus that is stuck there from
    // looping for ever.
    for (int i = 0; i < 30 && focusedName() != QLatin1String("paymentButton"); ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("paymentButton"));
    press(Qt::Key_Space);
    ASSERT_EQ(checkoutPages(), 1);
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    // Waits for the sale to be stored in the back office, because its items are read from there
    // and compared with the two presses above.
    ASSERT_TRUE(waitUntil([&] { return !office.collection(TestBackOffice::kSales).isEmpty(); }, kSlowMachineMs));
    const QJsonArray items =
        office.collection(TestBackOffice::kSales).last().toObject().value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0)[QStringLiteral("productId")].toString(), chosen.id);
    EXPECT_EQ(items.at(0)[QStringLiteral("quantity")].toDouble(), 2);
}

// Every control that Tab reaches shows that it holds the focus: text fields by their border, the grid by its
// current card, every other control by the ring round it.
TEST_P(KeyboardSellingTest, EveryStopOfTheTabOrderShowsTheFocus)
{
    const ThemeScope theme;
    const QString language = QLatin1String(GetParam());
    open({1280, 720}, language);
    ASSERT_EQ(QApplication::focusWidget(), search());
    QStringList unmarked;
    QStringList seen;
    // One full round of the tab order, ended by the return to the search field. The limit of 60
    // stops a round that never comes back, and the check after the loop then fails.
    for (int i = 0; i < 60; ++i) {
        press(Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        if (focused == search())
            break;
        seen.append(focused->objectName());
        // These two kinds mark the focus themselves, so no ring is looked for.
        if (qobject_cast<QLineEdit *>(focused) || qobject_cast<ProductGrid *>(focused))
            continue;
        // The ring is a sibling of the control, so both rectangles are in the parent's coordinates
        // and can be compared as they are. Searching direct children alone keeps a ring deeper in
        // the tree from being taken for this one.
        QWidget *ring =
            focused->parentWidget()->findChild<QWidget *>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly);
        if (!ring || !ring->isVisible() || ring->geometry() != focused->geometry())
            unmarked.append(focused->objectName());
        if (focused->objectName() == QLatin1String("menuButton")) {
            // The other controls are checked by the ring's place and visibility; here its pixels
            // are checked too. The picture is of the parent, so the button's geometry fits it
            // without mapping.
            const QImage shot = focused->parentWidget()->grab().toImage();
            EXPECT_TRUE(focusRingDrawnAt(shot, focused->geometry())) << "the ring is drawn round the menu button";
            keepForReview(window.get(), QStringLiteral("keyboard-focus-on-the-menu-button-") + language);
        }
    }
    EXPECT_EQ(QApplication::focusWidget(), search()) << "Tab comes round to the search field";
    EXPECT_TRUE(seen.contains(QStringLiteral("menuButton"))) << seen.join(u' ').toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("productGrid")));
    EXPECT_TRUE(unmarked.isEmpty()) << unmarked.join(u' ').toStdString();

    // A click needs no ring: the mouse knows where it is.
    clickWidget(find(QStringLiteral("tabCustomer")));
    settle();
    // Rings may still exist after the click, but each one has to be hidden.
    for (QWidget *ring : window->findChildren<QWidget *>(QStringLiteral("focusRing")))
        EXPECT_FALSE(ring->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyboardSellingTest, ::testing::Values("ar", "en"),
                         [](const auto &info) { return std::string(info.param); });
