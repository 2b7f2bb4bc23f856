// Checkout against the test back office: amounts and payload, commit or queue, stock, receipt, printing.
#include "support/pos_controller_fixture.h"

#include "core/local_store_error.h"
#include "core/money.h"
#include "support/log_capture.h"
#include "support/recorded_file_system_calls.h"

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Gives each test a controller that has been initialised and an empty cart bound to its stock
// limits. The helpers read back the last sale posted and turn the expected exceptions into text.
class CheckoutTest : public PosControllerTest
{
protected:
    CartState cart;

    void SetUp() override
    {
        PosControllerTest::SetUp();
        await(pos->init());
        // The cap function comes from the controller, so the cart can be wired only after the base
        // class has set it up.
        cart.setSellableCap(pos->sellableCapFn());
    }

    Product product(const QString &id) const
    {
        for (const Product &p : pos->products())
            if (p.id == id)
                return p;
        // Records a failure without leaving the test, which carries on with a default product.
        ADD_FAILURE() << "no product " << id.toStdString();
        return {};
    }

    QJsonObject lastSalePost() const
    {
        const auto posts = office.requests("POST", QStringLiteral("/sales"));
        // With no sale posted the result is an empty object, so later comparisons fail on
        // undefined values instead of reading past an empty list.
        return posts.isEmpty() ? QJsonObject() : posts.last().json().object();
    }

    CheckoutResult run(CheckoutOptions o) { return await(pos->checkout(cart, std::move(o))); }

    // Reduces a refused checkout to its message. The three caught types cover refusals, bad state
    // and local storage; any other exception passes through and fails the test. The marker at the
    // end keeps a checkout that went through from looking like an empty message.
    QString checkoutError(CheckoutOptions o)
    {
        try {
            run(std::move(o));
        } catch (const CheckoutError &e) {
            return e.text();
        } catch (const CheckoutStateError &e) {
            return e.text();
        } catch (const LocalStoreError &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }
};

} // namespace

TEST_F(CheckoutTest, AmountsSentForWalletAndMixedPayments)
{
    struct Case {
        const char *name;
        double price; // one manual line at cart rate 0, so total == price
        PayMethod method;
        std::optional<double> wallet;
        std::optional<double> cash;
        std::optional<double> paid;
        std::optional<double> expectPaid, expectCash, expectCard;
        double expectReceiptWallet; // the wallet's line on the receipt
    };
    // The wallet is taken off first and the rest is split. With 50 due and 20 from the wallet, 30
    // remains, so cash of 45 is cut to 30, card is 0 and the 99 given as paid is ignored. A wallet
    // of 80 is cut to the 50 due. For 1.125 the due becomes 1.13 and cash of 0.005 becomes 0.01,
    // leaving 1.12 for the card.
    const std::vector<Case> cases = {
        {"walletPartOfDue", 50, PayMethod::mixed, 20, 45, 99, 30, 30, 0, 20},
        {"walletAboveDue", 50, PayMethod::mixed, 80, 10, {}, 0, 0, 0, 50},
        {"mixedWithoutCash", 30, PayMethod::mixed, {}, {}, {}, 30, 0, 30, 0},
        {"halfCentRoundsUp", 1.125, PayMethod::mixed, {}, 0.005, {}, 1.13, 0.01, 1.12, 0},
        {"cashPaidUnchanged", 30, PayMethod::cash, {}, 5, 40.123, 40.123, {}, {}, 0},
    };
    // Set once for all cases: the expected amounts hold only while the rate is still 0 after each
    // clear().
    cart.setTaxRate(0);
    for (const Case &c : cases) {
        cart.clear();
        cart.addManual(QStringLiteral("x"), c.price);
        CheckoutOptions o;
        o.method = c.method;
        o.cashAmount = c.cash;
        o.paidAmount = c.paid;
        o.membershipAmount = c.wallet;
        const CheckoutResult result = run(o);
        EXPECT_EQ(result.receipt.membershipAmount, c.expectReceiptWallet) << c.name;
        const QJsonObject body = lastSalePost();
        // Keeps a missing key apart from a zero. A mixed sale must send cardAmount 0 when cash
        // covers it, while a plain cash sale must send neither cashAmount nor cardAmount.
        auto num = [&](const char *key) -> std::optional<double> {
            const QJsonValue v = body.value(QLatin1String(key));
            return v.isUndefined() ? std::nullopt : std::optional<double>(v.toDouble());
        };
        EXPECT_EQ(num("paidAmount"), c.expectPaid) << c.name;
        EXPECT_EQ(num("cashAmount"), c.expectCash) << c.name;
        EXPECT_EQ(num("cardAmount"), c.expectCard) << c.name;
    }
}

TEST_F(CheckoutTest, OnlineSaleRoadPayloadStockReceiptAndThermalPrinting)
{
    printer.printerSettings.openDrawer = true;
    const Product tea = product(QStringLiteral("prd-003"));
    const double stockBefore = pos->stock().value(tea.id);
    cart.add(tea);
    // The second add raises the quantity of the first line instead of making a new one, so the tea
    // stays line l0 and the payload has two items, not three.
    cart.add(tea);
    cart.addManual(QStringLiteral("خدمة"), 5);
    cart.setLineDiscount(QStringLiteral("l0"), 1);
    Customer customer;
    customer.id = QStringLiteral("cus-001");
    CheckoutOptions o;
    o.method = PayMethod::cash;
    o.customerId = QStringLiteral("cus-001");
    o.customerPhone = QStringLiteral("0551234567");
    o.paidAmount = 100;
    o.changeDue = 3.5;
    // Entry order, which sorting by label would turn round.
    o.customFields = CustomFields{{QStringLiteral("رقم المرجع"), QStringLiteral("R-9")},
                                  {QStringLiteral("السيارة"), QStringLiteral("ABC")}};
    const CheckoutResult r = run(o);

    const QJsonObject body = lastSalePost();
    // The whole reference can be compared because ids in this fixture are predictable.
    EXPECT_EQ(body.value(QStringLiteral("clientRef")).toString(),
              QStringLiteral("00000000-0000-4000-8000-000000000001"));
    EXPECT_EQ(body.value(QStringLiteral("warehouseId")).toString(), QStringLiteral("wh-main"));
    EXPECT_EQ(body.value(QStringLiteral("taxRate")).toDouble(), 15);
    const QJsonArray items = body.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("quantity")).toDouble(), 2);
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("discountAmount")).toDouble(), 1);
    EXPECT_EQ(items[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("خدمة"));

    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.changeDue, 3.5);
    EXPECT_FALSE(r.receipt.unsynced);
    EXPECT_TRUE(r.receipt.invoiceNumber.startsWith(QStringLiteral("INV-")));
    EXPECT_EQ(r.receipt.storeName, QStringLiteral("متجر تمريك التجريبي"));
    EXPECT_EQ(r.receipt.paymentLabel, QStringLiteral("نقدي"));
    EXPECT_DOUBLE_EQ(r.receipt.total, cart.total());
    // The gross subtotal is the cart's subtotal with the overall discount put back.
    EXPECT_DOUBLE_EQ(r.receipt.subtotalGross, cart.subtotal() + cart.overallDiscount());
    ASSERT_EQ(r.receipt.lines.size(), 2);
    // The line discount of 1 comes off the line once, not once per unit: two teas cost twice the
    // price less 1.
    EXPECT_DOUBLE_EQ(r.receipt.lines[0].lineTotal, tea.sellingPrice * 2 - 1);
    EXPECT_TRUE(r.receipt.zatcaQr && !r.receipt.zatcaQr->isEmpty()); // built locally: VAT seller
    EXPECT_EQ(r.receipt.statusLabel, QStringLiteral("مدفوعة"));
    // The controller lowers its own cached figure by the two units sold; no refresh takes place in
    // between.
    EXPECT_EQ(pos->stock().value(tea.id), stockBefore - 2);
    EXPECT_EQ(r.receipt.customFields, o.customFields);

    // Printing is a job of its own that may outlast the checkout, so its result is awaited before
    // the printer's calls are read. The receipt comes first and the kitchen ticket second, which
    // the indexes below rely on.
    PrintJob job = r.printJob;
    EXPECT_TRUE(await(job.result()));
    EXPECT_EQ(printer.kinds(), (QStringList{QStringLiteral("receipt"), QStringLiteral("kitchen")}));
    EXPECT_TRUE(printer.calls[0].drawer);
    EXPECT_EQ(printer.calls[1].storeName, QStringLiteral("متجر تمريك التجريبي"));
}

TEST_F(CheckoutTest, DrawerOpensOnlyForThermalCashCardOrMixed)
{
    printer.printerSettings.openDrawer = true;
    cart.addManual(QStringLiteral("x"), 10);
    // The drawer setting is on throughout, so only the payment method can make the difference
    // here. Cash is covered by the sale above.
    for (const auto &[method, drawer] : {std::pair{PayMethod::credit, false}, std::pair{PayMethod::bankTransfer, false},
                                         std::pair{PayMethod::mixed, true}, std::pair{PayMethod::card, true}}) {
        // Emptied for each method so that index 0 is this sale's receipt and not an earlier one.
        printer.calls.clear();
        CheckoutOptions o;
        o.method = method;
        PrintJob job = run(o).printJob;
        await(job.result());
        // Fatal, since the next line indexes the list.
        ASSERT_FALSE(printer.calls.isEmpty());
        EXPECT_EQ(printer.calls[0].drawer, drawer) << PayMethodX::wireName(method).toStdString();
    }
}

TEST_F(CheckoutTest, A4JobResultAloneDecidesAndTheKitchenTicketStillPrints)
{
    printer.printerSettings.format = PrintFormat::a4;
    printer.printerSettings.openDrawer = true;
    // The A4 print is made to fail while the kitchen ticket can still succeed; the job must report
    // the failure all the same.
    printer.a4Result = false;
    cart.addManual(QStringLiteral("x"), 10);
    CheckoutOptions o;
    o.method = PayMethod::cash;
    o.orderType = QStringLiteral("takeaway");
    PrintJob job = run(o).printJob;
    EXPECT_FALSE(await(job.result()));
    // The job's result may arrive before the kitchen ticket has been printed, so the test waits
    // for both calls. Their order is not fixed either, hence the lookups by kind.
    ASSERT_TRUE(waitUntil([&] { return printer.calls.size() == 2; }));
    EXPECT_TRUE(printer.kinds().contains(QStringLiteral("a4")));
    EXPECT_TRUE(printer.kinds().contains(QStringLiteral("kitchen")));
    for (const auto &c : printer.calls) {
        // The setting asks for the drawer and the payment is cash, yet neither an A4 invoice nor a
        // kitchen ticket opens it.
        EXPECT_FALSE(c.drawer);
        if (c.what == QStringLiteral("kitchen")) {
            EXPECT_EQ(c.orderTypeLabel, QStringLiteral("سفري"));
        }
    }
}

TEST_F(CheckoutTest, StockAndBranchChecks)
{
    const Product tea = product(QStringLiteral("prd-003"));
    const double stock = pos->stock().value(tea.id);
    cart.setSellableCap({}); // the cart's own cap would stop the lines before the checkout sees them
    cart.add(tea);
    // The same product with a modifier makes a second line, l1. Each line alone is within the
    // stock, so the checkout has to add up quantities by product to notice the excess.
    cart.addModified(tea, QStringLiteral("Large"), tea.sellingPrice);
    cart.setQuantity(QStringLiteral("l0"), 3);
    // With a stock of 10 the lines are 3 and 7.5, together 10.5, and the message would report 10
    // as available.
    cart.setQuantity(QStringLiteral("l1"), stock - 3 + 0.5); // the sum is half a unit over
    const QString expected = QStringLiteral("Exception: الكمية المطلوبة من «%1» تتجاوز المتوفر بالمخزون (%2)")
                                 .arg(tea.name, QString::number(std::trunc(stock), 'f', 0));
    // Leaves only this checkout's requests to count, which shows that the refusal comes before
    // anything is sent.
    office.clearRequests();
    EXPECT_EQ(checkoutError({}), expected);
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales")), 0);

    // Another branch skips the check and leaves the cached stock alone.
    CheckoutOptions north;
    north.warehouseId = QStringLiteral("wh-north");
    run(north);
    EXPECT_EQ(lastSalePost().value(QStringLiteral("warehouseId")).toString(), QStringLiteral("wh-north"));
    EXPECT_EQ(pos->stock().value(tea.id), stock);

    // An unknown branch id falls back to the default one.
    CheckoutOptions unknown;
    unknown.warehouseId = QStringLiteral("nope");
    // The same message fits again because the sale at the other branch changed neither the cached
    // stock nor the cart's lines.
    EXPECT_EQ(checkoutError(unknown), expected);

    // No branch at all.
    office.setCollection(TestBackOffice::kWarehouses, {});
    // The controller works from the branches it has loaded, so the emptied list takes effect only
    // after a refresh.
    await(pos->refresh());
    EXPECT_EQ(checkoutError({}), QStringLiteral("Bad state: لا يوجد فرع/مستودع افتراضي"));
}

TEST_F(CheckoutTest, CommitFailuresQueueOrRefuse)
{
    struct Case {
        const char *name;
        BackOfficeFault fault;
        bool refused;
        bool offline;
    };
    // A 422 is a verdict on the sale itself, so it is refused with the service's message. A 503 or
    // 409 leaves the sale queued with the controller still online, and only a dropped connection
    // also marks it offline.
    const std::vector<Case> cases = {
        {"503", BackOfficeFault::withStatus(503, R"({"message":"down"})"), false, false},
        {"409", BackOfficeFault::withStatus(409, R"({"message":"conflict"})"), false, false},
        {"422", BackOfficeFault::withStatus(422, R"({"message":"الصنف غير متاح"})"), true, false},
        {"network", BackOfficeFault::dropped(), false, true},
    };
    cart.addManual(QStringLiteral("x"), 10);
    for (const Case &c : cases) {
        office.clearFaults();
        office.setFault("POST", QStringLiteral("/sales"), c.fault);
        // Sync is kept failing so that queued sales stay put. The queue therefore grows across the
        // cases: 1 after the 503, 2 after the 409, still 2 after the 422 and 3 after the dropped
        // connection.
        office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::withStatus(503));
        await(pos->refresh()); // online again
        // Comes after the refresh, so that whatever the refresh sent is not mistaken for a sync
        // started by the checkout.
        office.clearRequests();
        printer.calls.clear();
        const QStringList before = queueIds();
        if (c.refused) {
            EXPECT_EQ(checkoutError({}), QStringLiteral("Exception: الصنف غير متاح")) << c.name;
            EXPECT_EQ(queueIds(), before) << c.name;
            // Something that must not happen can only be checked after giving it time to happen.
            spinFor(30);
            EXPECT_TRUE(printer.calls.isEmpty()) << c.name;
            // A refused sale leaves its lines in the cart, so the cashier can correct them.
            EXPECT_FALSE(cart.isEmpty());
            continue;
        }
        const CheckoutResult r = run({});
        EXPECT_TRUE(r.receipt.unsynced) << c.name;
        EXPECT_EQ(r.receipt.invoiceNumber, QStringLiteral("غير متزامنة")) << c.name;
        EXPECT_EQ(queueIds().size(), before.size() + 1) << c.name;
        EXPECT_EQ(pos->pendingCount(), before.size() + 1) << c.name;
        EXPECT_EQ(pos->online(), !c.offline) << c.name;
        // Online, queueing a sale sets off a sync attempt by itself; offline, no attempt may be
        // made.
        const auto syncSent = [&] { return office.requestCount("POST", QStringLiteral("/sales/sync")) > 0; };
        if (c.offline) {
            spinFor(50);
            EXPECT_FALSE(syncSent()) << c.name;
        } else {
            EXPECT_TRUE(waitUntil(syncSent)) << c.name; // a loaded machine may take more than a tick
        }
    }
}

TEST_F(CheckoutTest, ASaleTheQueueCannotKeepFailsAndItsRetryIsStoredOnce)
{
    // Each time the service stores the sale and then fails to say so.
    struct Case {
        const char *name;
        BackOfficeFault fault;
    };
    const std::vector<Case> cases = {
        {"500", BackOfficeFault::withStatus(500)},
        {"503", BackOfficeFault::withStatus(503, R"({"message":"down"})")},
        {"408", BackOfficeFault::withStatus(408)},
        {"409", BackOfficeFault::withStatus(409, R"({"message":"conflict"})")},
        {"425", BackOfficeFault::withStatus(425)},
        {"429", BackOfficeFault::withStatus(429)},
        {"an answer that is not a sale", BackOfficeFault::withStatus(201, R"({"data":"stored"})")},
        {"no answer", BackOfficeFault::dropped()},
    };
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::withStatus(503));
    cart.addManual(QStringLiteral("x"), 10);
    // Watches the file operations under the data folder and makes those fail that its predicate
    // picks out, so the disk can be broken and mended within one test.
    RecordedFileSystemCalls calls(dataDir.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackOfficeFault fault = c.fault;
        // The fault applies after the route has run, so the sale is already stored when the bad
        // answer goes out. It is limited to one request, which lets the second attempt get the
        // real answer.
        office.setFault("POST", QStringLiteral("/sales"), fault.afterTheRoute().only(1));
        office.clearRequests();
        printer.calls.clear();
        // Every case adds a sale to the same collection, so the growth is compared and not the
        // total.
        const qsizetype salesBefore = office.collection(TestBackOffice::kSales).size();
        // The disk is full: the queue's new version cannot take the file's place.
        calls.failing = [](const QString &call) { return call.startsWith(QLatin1String("rename u1__queue.json.tmp")); };
        // The caller sees the storage error rather than the service's answer, because that is what
        // kept the sale from being queued. Nothing may be left behind in memory or on disk, or a
        // later sync would send a sale the cashier was told had failed.
        EXPECT_EQ(checkoutError({}).toStdString(), "cannot write u1__queue.json: cannot replace the file");
        EXPECT_TRUE(queueIds().isEmpty());
        EXPECT_EQ(pos->pendingCount(), 0);
        spinFor(30);
        EXPECT_TRUE(printer.calls.isEmpty());

        // Tried again once the disk takes writes: the same reference, so the service keeps one sale.
        calls.failing = [](const QString &) { return false; };
        // The cart has not been touched since the failure, which is what lets the controller reuse
        // the reference.
        const CheckoutResult r = run({});
        const auto posts = office.requests("POST", QStringLiteral("/sales"));
        ASSERT_EQ(posts.size(), 2);
        const QString ref = posts[0].json().object().value(QStringLiteral("clientRef")).toString();
        EXPECT_EQ(posts[1].json().object().value(QStringLiteral("clientRef")).toString(), ref);
        // Two posts but one more sale: the service recognises the repeated reference.
        EXPECT_EQ(office.collection(TestBackOffice::kSales).size(), salesBefore + 1);
        EXPECT_FALSE(r.receipt.unsynced);
        EXPECT_TRUE(queueIds().isEmpty());
    }
}

TEST_F(CheckoutTest, TheReferenceKeptForATryAgainBelongsToItsTicket)
{
    // A café's next customer often buys just what the last one did: one coffee, cash, exact change.
    struct Case {
        const char *name;
        bool sameTicket;
    };
    const std::vector<Case> cases = {{"another ticket", false}, {"the same ticket emptied and filled again", true}};
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::withStatus(503));
    RecordedFileSystemCalls calls(dataDir.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round leaves its line in this cart, so it is emptied before the same coffee
        // is added again.
        cart.clear();
        cart.addManual(QStringLiteral("قهوة"), 10);
        office.setFault("POST", QStringLiteral("/sales"), BackOfficeFault::withStatus(500).afterTheRoute().only(1));
        office.clearRequests();
        const qsizetype salesBefore = office.collection(TestBackOffice::kSales).size();
        calls.failing = [](const QString &call) { return call.startsWith(QLatin1String("rename u1__queue.json.tmp")); };
        EXPECT_EQ(checkoutError({}).toStdString(), "cannot write u1__queue.json: cannot replace the file");
        calls.failing = [](const QString &) { return false; };

        // The cashier gives up on that sale; the next customer's cart is the same.
        CartState other;
        // Covers both ways a new sale can look like the failed one: a different cart object with
        // equal contents, and the same object cleared and refilled. Comparing contents alone would
        // fail both cases, and comparing the object alone would fail the second.
        CartState &next = c.sameTicket ? cart : other;
        if (c.sameTicket)
            cart.clear();
        next.addManual(QStringLiteral("قهوة"), 10);
        const CheckoutResult r = await(pos->checkout(next, {}));
        EXPECT_FALSE(r.receipt.unsynced);
        const auto posts = office.requests("POST", QStringLiteral("/sales"));
        ASSERT_EQ(posts.size(), 2);
        // A reused reference would make the service take the second customer's purchase for the
        // first one, and one sale would be lost.
        EXPECT_NE(posts[1].json().object().value(QStringLiteral("clientRef")),
                  posts[0].json().object().value(QStringLiteral("clientRef")));
        EXPECT_EQ(office.collection(TestBackOffice::kSales).size(), salesBefore + 2) << "two customers, two sales";
    }
}

TEST_F(CheckoutTest, ASaleStoredWhoseAnswerIsCutShortIsQueuedAndTheSyncSettlesIt)
{
    // The service stores the sale and its 201 breaks off: the sale is kept here, and the sync finds it there.
    office.setFault("POST", QStringLiteral("/sales"),
                    BackOfficeFault::withStatus(201, R"({"data":{"id":"sal-)").afterTheRoute().only(1));
    cart.addManual(QStringLiteral("x"), 10);
    const qsizetype salesBefore = office.collection(TestBackOffice::kSales).size();
    const CheckoutResult r = run({});
    // A success status is not enough: without a readable sale in the body the receipt has no
    // invoice number to show, so the sale counts as not synced.
    EXPECT_TRUE(r.receipt.unsynced);
    EXPECT_EQ(r.receipt.invoiceNumber, QStringLiteral("غير متزامنة"));
    const QString ref = lastSalePost().value(QStringLiteral("clientRef")).toString();
    // Waiting for the sync to end as well as for the count to reach zero means that the requests
    // and the queue file are settled before they are read.
    ASSERT_TRUE(waitUntil([&] { return !pos->syncing() && pos->pendingCount() == 0; }));
    const auto syncs = office.requests("POST", QStringLiteral("/sales/sync"));
    ASSERT_EQ(syncs.size(), 1);
    const QJsonArray sent = syncs[0].json().object().value(QStringLiteral("sales")).toArray();
    ASSERT_EQ(sent.size(), 1);
    // The sync sends the original reference as the sale's id, so the service matches it to the
    // sale it already holds and the collection grows by one, not two.
    EXPECT_EQ(sent[0].toObject().value(QStringLiteral("id")).toString(), ref);
    EXPECT_TRUE(queueIds().isEmpty());
    EXPECT_EQ(office.collection(TestBackOffice::kSales).size(), salesBefore + 1);
}

TEST_F(CheckoutTest, QueuedMixedSaleKeepsItsPayloadAndTheTimerSendsItLater)
{
    // Replaces the fixture's controller with one on a 25 ms interval, so a timed retry comes
    // quickly; the new one needs its own init().
    makeController(std::chrono::milliseconds(25));
    await(pos->init());
    office.setFault("POST", QStringLiteral("/sales"), BackOfficeFault::withStatus(503));
    // Queueing the sale starts a sync at once. Dropping it keeps the sale in the queue for the
    // timer to pick up later.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::dropped());
    cart.setTaxRate(15);
    cart.add(product(QStringLiteral("prd-003")));
    cart.addManual(QStringLiteral("Bag"), 1.005);
    CheckoutOptions o;
    o.method = PayMethod::mixed;
    o.cashAmount = 5;
    const CheckoutResult r = run(o);
    EXPECT_EQ(r.receipt.invoiceNumber, QStringLiteral("غير متزامنة"));
    ASSERT_TRUE(waitUntil([&] { return office.requestCount("POST", QStringLiteral("/sales/sync")) > 0; }));
    EXPECT_EQ(pos->pendingCount(), 1);

    const QJsonArray items = readFile(QStringLiteral("queue.json")).value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 1);
    const QJsonObject stored = items[0].toObject().value(QStringLiteral("payload")).toObject();
    EXPECT_EQ(stored, lastSalePost()); // exactly what /sales was offered
    QStringList keys = stored.keys();
    keys.sort();
    // Compares the full set of keys, so options that were not given, such as the customer, must be
    // left out rather than sent as null. A line's missing note is different: it is sent as an
    // explicit null.
    EXPECT_EQ(keys,
              (QStringList{QStringLiteral("cardAmount"), QStringLiteral("cashAmount"), QStringLiteral("clientRef"),
                           QStringLiteral("discountAmount"), QStringLiteral("items"), QStringLiteral("paidAmount"),
                           QStringLiteral("paymentMethod"), QStringLiteral("taxRate"), QStringLiteral("warehouseId")}));
    const QJsonArray lines = stored.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toObject().value(QStringLiteral("notes")), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(lines[1].toObject().value(QStringLiteral("unitPrice")).toDouble(), 1.005); // never rounded
    EXPECT_FALSE(lines[1].toObject().contains(QStringLiteral("productId")));
    const double net = roundMoney(cart.total());
    EXPECT_EQ(stored.value(QStringLiteral("paidAmount")).toDouble(), net);
    EXPECT_EQ(stored.value(QStringLiteral("cashAmount")).toDouble(), 5);
    // The difference is rounded again because subtracting doubles can leave a tail: 16.1 - 5 gives
    // 11.100000000000001.
    EXPECT_EQ(stored.value(QStringLiteral("cardAmount")).toDouble(), roundMoney(net - 5));
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("id")).toString(),
              stored.value(QStringLiteral("clientRef")).toString());

    // From here on the test makes no call that sends anything, so only the controller's timer can
    // empty the queue.
    office.clearFaults();
    office.clearRequests();
    ASSERT_TRUE(waitUntil([&] { return pos->pendingCount() == 0; }))
        << pos->syncing() << " " << office.requests().size() << " " << pos->online() << " " << queueIds().size();
    const auto syncs = office.requests("POST", QStringLiteral("/sales/sync"));
    ASSERT_EQ(syncs.size(), 1);
    const QJsonObject sent = syncs[0].json().object().value(QStringLiteral("sales")).toArray().first().toObject();
    EXPECT_EQ(sent.value(QStringLiteral("id")).toString(), stored.value(QStringLiteral("clientRef")).toString());
    // The time is that of the sale and not of the later sync, written in UTC with milliseconds.
    EXPECT_EQ(sent.value(QStringLiteral("createdAt")).toString(), QStringLiteral("2026-01-15T10:30:00.000Z"));
    // An emptied queue stays on disk as a file with an empty list.
    EXPECT_EQ(readFile(QStringLiteral("queue.json")), QJsonObject({{QStringLiteral("items"), QJsonArray()}}));
}
