// Scans in a row at scanner speed through the real window, with the service's lookup as slow as a shop's
// internet: every code lands once, in the order scanned, on the ticket it was scanned for.
#include "screens/cashier/pos_screen_fixture.h"

#include "components/window_overlay.h"
#include "screens/cashier/scan_queue.h"
#include "state/cart_state.h"
#include "support/contrast.h"
#include "support/review_shot.h"
#include "support/window_keys.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>

using namespace tamrik;
using namespace tamrik::test;

namespace {

constexpr int kLookupDelayMs = 150;

// Codes of the test catalog: kept in the till's catalog, known only to the service, known to nobody.
const QString kMintTea = QStringLiteral("6281000000035");   // prd-003
const QString kCroissant = QStringLiteral("6281000000059"); // prd-005
const QString kZaatarSku = QStringLiteral("BAK-002");       // prd-006
const QString kFalafel = QStringLiteral("6281000000080");   // prd-008
const QString kBasbousa = QStringLiteral("6281000000103");  // prd-011, retired: only the lookup knows it
const QString kMaamoul = QStringLiteral("6281000000110");   // prd-012, retired
const QString kGhraybeh = QStringLiteral("6281000000127");  // prd-013, retired
const QString kNobody = QStringLiteral("6281999999990");
const QString kNobodySku = QStringLiteral("ZZZ-404");

const QHash<QString, QString> kProductOfCode{
    {kMintTea, QStringLiteral("prd-003")},   {kCroissant, QStringLiteral("prd-005")},
    {kZaatarSku, QStringLiteral("prd-006")}, {kFalafel, QStringLiteral("prd-008")},
    {kBasbousa, QStringLiteral("prd-011")},  {kMaamoul, QStringLiteral("prd-012")},
    {kGhraybeh, QStringLiteral("prd-013")}};

using Lines = QList<QPair<QString, double>>; // product id and quantity, in the order of the ticket

// What the scans should leave: one line per product in the order first scanned, a unit per scan.
Lines expectedLines(const QStringList &codes, const QSet<QString> &failing = {})
{
    Lines lines;
    for (const QString &code : codes) {
        const QString id = kProductOfCode.value(code);
        if (id.isEmpty() || failing.contains(code))
            continue;
        auto at = std::find_if(lines.begin(), lines.end(), [&](const auto &l) { return l.first == id; });
        if (at == lines.end())
            lines.append({id, 1});
        else
            at->second += 1;
    }
    return lines;
}

class ScanQueueTest : public PosScreenTest
{
protected:
    void SetUp() override
    {
        PosScreenTest::SetUp();
        // Two more retired products beside prd-011: the till's catalog holds none of them.
        QJsonArray products = office.collection(TestBackOffice::kProducts);
        const QJsonObject retired = products.last().toObject();
        ASSERT_EQ(retired.value(QStringLiteral("id")).toString(), QStringLiteral("prd-011"));
        for (const auto &[id, code, name] :
             {std::tuple{QStringLiteral("prd-012"), kMaamoul, QStringLiteral("معمول (موقوف)")},
              std::tuple{QStringLiteral("prd-013"), kGhraybeh, QStringLiteral("غريبة (موقوفة)")}}) {
            QJsonObject p = retired;
            p.insert(QStringLiteral("id"), id);
            p.insert(QStringLiteral("name"), name);
            p.insert(QStringLiteral("barcode"), code);
            p.insert(QStringLiteral("sku"), id.toUpper());
            products.append(p);
        }
        office.setCollection(TestBackOffice::kProducts, products);
        office.setFault(QStringLiteral("/products/lookup"), BackOfficeFault::delayed(kLookupDelayMs));
    }

    QLineEdit *search() const { return find<QLineEdit>(QStringLiteral("productSearch")); }

    static Lines linesOf(const CartState *cart)
    {
        Lines lines;
        for (const CartLine &l : cart->lines())
            lines.append({l.product ? l.product->id : l.name, l.quantity});
        return lines;
    }

    qsizetype lookups() const { return office.requests("GET", QStringLiteral("/products/lookup")).size(); }

    // Until every lookup asked has been answered and the last answer handled.
    void waitForLookups(qsizetype count)
    {
        ASSERT_TRUE(waitUntil([&] { return lookups() == count; }, kSlowMachineMs)) << lookups() << " of " << count;
        spinFor(kLookupDelayMs * 3);
    }

    QDialog *topDialog() const
    {
        const QList<QDialog *> open = WindowOverlay::of(window.get())->openDialogs();
        return open.isEmpty() ? nullptr : open.last();
    }

    void openShift()
    {
        ASSERT_EQ(await(pos->openShift(100)), std::nullopt);
        settle();
    }
};

} // namespace

// Twenty scans, a quarter of them looked up at the service and three unknown to it: the ticket holds
// exactly what was scanned, the field holds no digits of two codes, and the sale stored is that ticket.
class TwentyScans : public ScanQueueTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(TwentyScans, LandEveryLineAndTheStoredSaleMatches)
{
    const ThemeScope theme;
    const QString language = QLatin1String(GetParam());
    open({1280, 720}, language);
    openShift();
    const QStringList codes{kBasbousa, kMintTea,   kMintTea, kNobody,  kCroissant, kMaamoul,   kZaatarSku,
                            kBasbousa, kNobodySku, kFalafel, kMintTea, kMaamoul,   kCroissant, kNobody,
                            kBasbousa, kZaatarSku, kFalafel, kMaamoul, kCroissant, kMintTea};
    ASSERT_EQ(codes.size(), 20);
    office.clearRequests();
    for (const QString &code : codes)
        scanIntoWindow(window.get(), code);
    waitForLookups(9);

    const Lines expected = expectedLines(codes);
    EXPECT_EQ(linesOf(screen->currentCart()), expected);
    EXPECT_EQ(search()->text(), QString()) << "the last scan was found: nothing is left in the field";
    EXPECT_EQ(QApplication::focusWidget(), search());
    keepForReview(window.get(), QStringLiteral("twenty-scans-with-slow-lookups-") + language);

    // Enter pays, Enter issues: the service stores the same lines.
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(topDialog());
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !office.collection(TestBackOffice::kSales).isEmpty(); }, kSlowMachineMs));
    Lines stored;
    for (const QJsonValue &item :
         office.collection(TestBackOffice::kSales).last().toObject().value(QStringLiteral("items")).toArray())
        stored.append({item[QStringLiteral("productId")].toString(), item[QStringLiteral("quantity")].toDouble()});
    EXPECT_EQ(stored, expected);
}

INSTANTIATE_TEST_SUITE_P(Languages, TwentyScans, ::testing::Values("ar", "en"),
                         [](const auto &info) { return std::string(info.param); });

// A code nobody knows stays in the field, selected, and the next scan replaces it instead of adding to it.
TEST_F(ScanQueueTest, AnUnknownCodeStaysSelectedAndTheNextScanReplacesIt)
{
    open();
    scanIntoWindow(window.get(), kNobody);
    waitForLookups(1);
    EXPECT_EQ(search()->text(), kNobody);
    EXPECT_EQ(search()->selectedText(), kNobody);
    EXPECT_TRUE(screen->currentCart()->isEmpty());

    scanIntoWindow(window.get(), kCroissant);
    ASSERT_TRUE(waitUntil([&] { return !screen->currentCart()->isEmpty(); }, kSlowMachineMs));
    EXPECT_EQ(linesOf(screen->currentCart()), (Lines{{QStringLiteral("prd-005"), 1}}));
    EXPECT_EQ(search()->text(), QString());
}

// A lookup that fails for one code in the middle costs that code only.
class ScanQueueFailedLookup : public ScanQueueTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(ScanQueueFailedLookup, LosesNoneOfTheOtherCodes)
{
    open();
    const BackOfficeFault failure = QLatin1String(GetParam()) == QLatin1String("dropped")
                                        ? BackOfficeFault::dropped()
                                        : BackOfficeFault::withStatus(500, R"({"message":"boom"})");
    office.setFault("GET", QStringLiteral("/products/lookup"),
                    BackOfficeFault(failure).after(kLookupDelayMs).forQuery(QStringLiteral("code"), kGhraybeh));
    const QStringList codes{kMintTea,   kBasbousa,  kCroissant, kMaamoul,   kMintTea,  kFalafel, kBasbousa,
                            kZaatarSku, kMaamoul,   kGhraybeh,  kCroissant, kBasbousa, kMintTea, kMaamoul,
                            kFalafel,   kZaatarSku, kCroissant, kBasbousa,  kMintTea,  kFalafel};
    office.clearRequests();
    for (const QString &code : codes)
        scanIntoWindow(window.get(), code);
    const Lines expected = expectedLines(codes, {kGhraybeh});
    ASSERT_TRUE(waitUntil([&] { return linesOf(screen->currentCart()) == expected; }, kSlowMachineMs))
        << "holds " << linesOf(screen->currentCart()).size() << " lines";
    spinFor(kLookupDelayMs * 3);
    EXPECT_EQ(linesOf(screen->currentCart()), expected);
    EXPECT_EQ(search()->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Failures, ScanQueueFailedLookup, ::testing::Values("status500", "dropped"),
                         [](const auto &info) { return std::string(info.param); });

// A code keeps the ticket it was scanned for: a new ticket opened while its lookup waits gets nothing.
TEST_F(ScanQueueTest, ACodeGoesToTheTicketItWasScannedForWhileTheLookupWaits)
{
    open();
    office.setFault(QStringLiteral("/products/lookup"), BackOfficeFault::delayed(kLookupDelayMs * 4));
    scanIntoWindow(window.get(), kBasbousa);
    scanIntoWindow(window.get(), kMintTea);
    CartState *first = screen->currentCart();
    click(QStringLiteral("newTicket"));
    ASSERT_EQ(screen->ticketCount(), 2);
    scanIntoWindow(window.get(), kCroissant);
    waitForLookups(1);
    ASSERT_TRUE(waitUntil([&] { return screen->ticket(1)->lines().size() == 1; }, kSlowMachineMs));
    EXPECT_EQ(linesOf(first), (Lines{{QStringLiteral("prd-011"), 1}, {QStringLiteral("prd-003"), 1}}));
    EXPECT_EQ(linesOf(screen->ticket(1)), (Lines{{QStringLiteral("prd-005"), 1}}));
}

// Enter in the empty field right after a scan pays for that scan too: the payment waits for its lookup, and a
// scan while the payment page is open reaches no ticket.
TEST_F(ScanQueueTest, PaymentWaitsForTheCodesScannedBeforeAndAScanDuringItReachesNoTicket)
{
    open();
    openShift();
    scanIntoWindow(window.get(), kMintTea);
    scanIntoWindow(window.get(), kBasbousa);
    QTest::keyClick(window->windowHandle(), Qt::Key_Return); // at once, while the lookup waits
    EXPECT_EQ(topDialog(), nullptr) << "not before the scanned code is on the ticket";
    ASSERT_TRUE(waitUntil([&] { return topDialog() != nullptr; }, kSlowMachineMs));
    EXPECT_EQ(linesOf(screen->currentCart()), (Lines{{QStringLiteral("prd-003"), 1}, {QStringLiteral("prd-011"), 1}}));

    office.clearRequests();
    scanIntoWindow(window.get(), kCroissant);
    scanIntoWindow(window.get(), kMaamoul);
    spinFor(kLookupDelayMs * 3);
    EXPECT_EQ(lookups(), 0);
    for (const CartLine &line : screen->currentCart()->lines())
        EXPECT_TRUE(line.product &&
                    (line.product->id == QStringLiteral("prd-003") || line.product->id == QStringLiteral("prd-011")));
    for (const QJsonValue &sale : office.collection(TestBackOffice::kSales))
        EXPECT_EQ(sale.toObject().value(QStringLiteral("items")).toArray().size(), 2);
    EXPECT_EQ(search()->text(), QString());
}

// A scan while the options picker of a scanned product is open goes to no ticket: the picker has the keys.
TEST_F(ScanQueueTest, AScanWhileThePickerIsOpenReachesNoTicket)
{
    open();
    click(QStringLiteral("newTicket"));
    ASSERT_EQ(screen->ticketCount(), 2);
    scanIntoWindow(window.get(), QStringLiteral("6281000000028")); // Latte: its picker opens
    ASSERT_TRUE(waitUntil([&] { return topDialog() != nullptr; }, kSlowMachineMs));
    settle();
    office.clearRequests();
    scanIntoWindow(window.get(), kCroissant);
    scanIntoWindow(window.get(), kBasbousa);
    spinFor(kLookupDelayMs * 3);
    EXPECT_EQ(lookups(), 0);
    if (topDialog())
        click(QStringLiteral("modCancel"));
    ASSERT_TRUE(waitUntil([&] { return topDialog() == nullptr; }, kSlowMachineMs));
    settle();
    EXPECT_TRUE(screen->ticket(0)->isEmpty());
    for (const CartLine &line : screen->ticket(1)->lines())
        EXPECT_EQ(line.product ? line.product->id : line.name, QStringLiteral("prd-002"));
    EXPECT_EQ(search()->text(), QString());
}

// The Payment button too waits for the codes scanned before it: a click while a lookup waits opens nothing, so a
// sale issued at once cannot leave the looked-up product behind for the next customer's ticket.
TEST_F(ScanQueueTest, ThePaymentButtonWaitsWhileACodeIsLookedUp)
{
    open();
    openShift();
    office.setFault(QStringLiteral("/products/lookup"), BackOfficeFault::delayed(kLookupDelayMs * 4));
    scanIntoWindow(window.get(), kMintTea);
    auto *pay = find<QPushButton>(QStringLiteral("paymentButton"));
    ASSERT_TRUE(waitUntil([&] { return pay->isEnabled(); }, kSlowMachineMs));
    scanIntoWindow(window.get(), kBasbousa);
    EXPECT_FALSE(pay->isEnabled());
    clickWidget(pay);
    settle();
    EXPECT_EQ(topDialog(), nullptr);
    waitForLookups(1);
    ASSERT_TRUE(waitUntil([&] { return pay->isEnabled(); }, kSlowMachineMs));
    EXPECT_EQ(linesOf(screen->currentCart()), (Lines{{QStringLiteral("prd-003"), 1}, {QStringLiteral("prd-011"), 1}}));
    click(QStringLiteral("paymentButton"));
    ASSERT_TRUE(waitUntil([&] { return topDialog() != nullptr; }, kSlowMachineMs));
}

// The narrow layout's sheet holds its Payment button as the wide pane does, also when it opens with a
// lookup already waiting.
TEST_F(ScanQueueTest, TheNarrowSheetsPaymentButtonWaitsWhileACodeIsLookedUp)
{
    open({899, 700});
    openShift();
    office.setFault(QStringLiteral("/products/lookup"), BackOfficeFault::delayed(kLookupDelayMs * 4));
    scanIntoWindow(window.get(), kMintTea);
    scanIntoWindow(window.get(), kBasbousa);
    click(QStringLiteral("cartFab"));
    QWidget *sheet = find(QStringLiteral("cartSheet"));
    ASSERT_TRUE(sheet && sheet->isVisible());
    auto *pay = sheet->findChild<QPushButton *>(QStringLiteral("paymentButton"));
    ASSERT_TRUE(pay);
    EXPECT_FALSE(pay->isEnabled()) << "the looked-up code is not on the ticket yet";
    clickWidget(pay);
    settle();
    EXPECT_EQ(topDialog(), sheet) << "no payment opened over the sheet";
    waitForLookups(1);
    ASSERT_TRUE(waitUntil([&] { return pay->isEnabled(); }, kSlowMachineMs));
    EXPECT_EQ(linesOf(screen->currentCart()), (Lines{{QStringLiteral("prd-003"), 1}, {QStringLiteral("prd-011"), 1}}));
}
