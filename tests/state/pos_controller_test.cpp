// Start, refresh, cache, stock bookkeeping, timer and disposal of the controller.
#include "support/pos_controller_fixture.h"

#include "support/log_capture.h"

#include <QSignalSpy>

#include <algorithm>
#include <limits>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Searches the controller's current list and returns a copy, so a product taken before a refresh
// keeps its old values and has to be looked up again to see the new ones. An id that is not in the
// list gives nullopt.
const std::optional<Product> productById(const PosController &pos, const QString &id)
{
    for (const Product &p : pos.products())
        if (p.id == id)
            return p;
    return std::nullopt;
}

} // namespace

TEST_F(PosControllerTest, FirstLaunchWithoutNetworkShowsTheTwoLineError)
{
    office.stop(); // port closed: no answer at all
    LogCapture logs;
    await(pos->init());
    EXPECT_FALSE(pos->catalogLoaded());
    EXPECT_FALSE(pos->online());
    // ASSERT instead of EXPECT because the next line dereferences the optional; the size check
    // below guards parts[1] in the same way.
    ASSERT_TRUE(pos->loadError());
    const QStringList parts = pos->loadError()->split(QLatin1Char('\n'));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QStringLiteral("يلزم اتصال بالإنترنت مرة واحدة عند أول تشغيل لتنزيل المنتجات."));
    EXPECT_FALSE(parts[1].isEmpty());
}

TEST_F(PosControllerTest, RefreshLoadsCatalogStockAndCacheThenALaterOfflineStartUsesTheCache)
{
    // Two stock rows of one product (3 + 2), and queued sales of 2 units at the default branch and of
    // 4 units at another branch: only the default branch's sale lowers the default branch's stock.
    QJsonArray rows;
    rows.append(QJsonObject{{QStringLiteral("productId"), QStringLiteral("prd-003")},
                            {QStringLiteral("warehouseId"), QStringLiteral("wh-main")},
                            {QStringLiteral("currentQuantity"), 3}});
    // The quantity comes as text here and still has to count: read as a number it brings prd-003
    // to 5, ignored it would leave 3.
    rows.append(QJsonObject{{QStringLiteral("productId"), QStringLiteral("prd-003")},
                            {QStringLiteral("warehouseId"), QStringLiteral("wh-main")},
                            {QStringLiteral("currentQuantity"), QStringLiteral("2")}});
    rows.append(QJsonObject{{QStringLiteral("productId"), QStringLiteral("prd-004")},
                            {QStringLiteral("warehouseId"), QStringLiteral("wh-main")},
                            {QStringLiteral("currentQuantity"), 0}});
    // Stock below zero is sold out like zero, and its cap is expected to stay -1 instead of being
    // raised to 0.
    rows.append(QJsonObject{{QStringLiteral("productId"), QStringLiteral("prd-005")},
                            {QStringLiteral("warehouseId"), QStringLiteral("wh-main")},
                            {QStringLiteral("currentQuantity"), -1}});
    rows.append(QJsonObject{{QStringLiteral("warehouseId"), QStringLiteral("wh-main")},
                            {QStringLiteral("currentQuantity"), 9}}); // no product: skipped
    office.setCollection(TestBackOffice::kInventory, rows);
    office.router().get(QStringLiteral("/inventory"),
                        [rows](BackOfficeRequest &req) { return req.office.paged(req, rows); });
    auto item = [](const QString &id, double qty) {
        return QJsonObject{{QStringLiteral("productId"), id}, {QStringLiteral("quantity"), qty}};
    };
    QJsonObject atMain = cashPayload(QStringLiteral("q1"));
    atMain.insert(QStringLiteral("items"), QJsonArray{item(QStringLiteral("prd-003"), 2)});
    QJsonObject atNorth = cashPayload(QStringLiteral("q2"), QStringLiteral("wh-north"));
    atNorth.insert(QStringLiteral("items"), QJsonArray{item(QStringLiteral("prd-003"), 4)});
    // Both sales are stored before init() runs, so the first refresh already finds them in the
    // queue when it works out the stock.
    enqueueAll({queued(QStringLiteral("q1"), atMain), queued(QStringLiteral("q2"), atNorth)});
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::dropped()); // keep them queued

    await(pos->init());
    ASSERT_TRUE(pos->catalogLoaded());
    EXPECT_FALSE(pos->loadError());
    EXPECT_EQ(pos->pendingCount(), 2);
    EXPECT_FALSE(productById(*pos, QStringLiteral("prd-011"))); // inactive products are not sold
    EXPECT_EQ(pos->defaultWarehouse()->id, QStringLiteral("wh-main"));
    // 3 + 2 from the rows, less the 2 units queued at wh-main, is 3. Taking off the wh-north sale
    // as well would give -1.
    EXPECT_EQ(pos->stock().value(QStringLiteral("prd-003")), 3);
    // The cached figure is the one after the deduction, the same as in memory, not the 5 that the
    // service reported.
    const auto stockFile = readFile(QStringLiteral("stock.json")).value(QStringLiteral("stock")).toObject();
    EXPECT_EQ(stockFile.value(QStringLiteral("prd-003")).toDouble(), 3);
    EXPECT_FALSE(readFile(QStringLiteral("catalog.json")).value(QStringLiteral("products")).toArray().isEmpty());
    // The inventory request names the default branch.
    const auto inv = office.requests("GET", QStringLiteral("/inventory"));
    ASSERT_FALSE(inv.isEmpty());
    EXPECT_EQ(inv.first().queryValue(QStringLiteral("warehouseId")), QStringLiteral("wh-main"));

    // What the stock rules should say of one product: sold out or not, and the largest quantity
    // that may be sold, where infinity stands for no limit.
    struct CapCase {
        const char *id;
        bool soldOut;
        double cap;
    };
    // Infinity compares equal to itself, so EXPECT_EQ can check the unlimited cases like the
    // finite ones.
    const double inf = std::numeric_limits<double>::infinity();
    for (const CapCase &c : {CapCase{"prd-003", false, 3}, CapCase{"prd-004", true, 0}, CapCase{"prd-005", true, -1},
                             CapCase{"prd-006", false, inf} /* not in the answer */,
                             CapCase{"prd-010", false, inf} /* tracks no inventory */}) {
        // The id is streamed into each check, since a failure inside the loop would otherwise not
        // tell which product it concerns.
        const auto p = productById(*pos, QString::fromLatin1(c.id));
        ASSERT_TRUE(p) << c.id;
        EXPECT_EQ(pos->soldOut(*p), c.soldOut) << c.id;
        EXPECT_EQ(pos->sellableCap(*p), c.cap) << c.id;
    }

    // A business type other than goods switches every stock rule off.
    QJsonObject settings = office.settings();
    // QJsonObject hands out copies of nested objects, so the changed company has to be inserted
    // back into settings before the service gets them.
    QJsonObject company = settings.value(QStringLiteral("company")).toObject();
    company.insert(QStringLiteral("businessType"), QStringLiteral("services"));
    settings.insert(QStringLiteral("company"), company);
    office.setSettings(settings);
    // The new business type reaches the controller through this refresh. The sync fault is still
    // set, so the 2 units at wh-main are still queued while the stock is worked out again.
    await(pos->refresh());
    // prd-004 still has a stock row of 0, which made it sold out above, so the changed answer
    // comes from the business type alone.
    const auto p4 = productById(*pos, QStringLiteral("prd-004"));
    EXPECT_FALSE(pos->soldOut(*p4));
    EXPECT_EQ(pos->sellableCap(*p4), inf);

    // A later start without the service shows the cache at once, with no first-launch error.
    const int productCount = int(pos->products().size());
    office.stop();
    makeController();
    await(pos->init());
    EXPECT_TRUE(pos->catalogLoaded());
    EXPECT_EQ(pos->products().size(), productCount);
    EXPECT_FALSE(pos->online());
    EXPECT_FALSE(pos->loadError());
    // From stock.json, written by the last refresh, which took no queued sales off outside "goods".
    EXPECT_EQ(pos->stock().value(QStringLiteral("prd-003")), 5);
}

// The inventory is summed as its pages come: one product's rows on two pages add up, and a page that
// fails keeps the stock of the last whole answer rather than the pages read so far.
TEST_F(PosControllerTest, StockAddsRowsAcrossPagesAndAFailedPageKeepsTheLastWholeStock)
{
    auto row = [](const QString &id, double qty) {
        return QJsonObject{{QStringLiteral("productId"), id},
                           {QStringLiteral("warehouseId"), QStringLiteral("wh-main")},
                           {QStringLiteral("currentQuantity"), qty}};
    };
    // One row of prd-003, kPageLimit fillers and a last row of prd-003 make kPageLimit + 2 rows,
    // which is enough to push the last one past the first page.
    QJsonArray rows{row(QStringLiteral("prd-003"), 3)};
    for (int i = 0; i < kPageLimit; ++i)
        rows.append(row(QStringLiteral("filler-%1").arg(i), 1));
    rows.append(row(QStringLiteral("prd-003"), 4)); // on the second page
    bool secondPageFails = false;
    // The flag is captured by reference, so setting it later changes how the installed handler
    // answers; the rows are copied in.
    office.router().get(QStringLiteral("/inventory"), [rows, &secondPageFails](BackOfficeRequest &req) {
        // Page 1 goes on answering normally, so the failing refresh has already read 3 units of
        // prd-003 when page 2 lets it down.
        if (secondPageFails && req.query(QStringLiteral("page")) == QStringLiteral("2"))
            return BackOfficeReply::error(500, QStringLiteral("down"));
        return req.office.paged(req, rows);
    });

    await(pos->init());
    ASSERT_TRUE(pos->catalogLoaded());
    ASSERT_EQ(office.requests("GET", QStringLiteral("/inventory")).size(), 2);
    // 3 from the first page and 4 from the second.
    EXPECT_EQ(pos->stock().value(QStringLiteral("prd-003")), 7);
    EXPECT_EQ(pos->stock().value(QStringLiteral("filler-99")), 1);

    secondPageFails = true;
    await(pos->refresh());
    // A stock built from the pages read so far would show 3, and one added on top of the held
    // stock would show more than 7.
    EXPECT_EQ(pos->stock().value(QStringLiteral("prd-003")), 7);
}

TEST_F(PosControllerTest, RefreshKeepsFetchedModifiersAndTheOldLogo)
{
    QJsonObject settings = office.settings();
    QJsonObject company = settings.value(QStringLiteral("company")).toObject();
    company.insert(QStringLiteral("logoImage"), QStringLiteral("data:image/png;base64,AAAA"));
    settings.insert(QStringLiteral("company"), company);
    office.setSettings(settings);
    await(pos->init());
    // The details may still be under way when init() returns, so the test polls until they arrive.
    // Without groups held at this point the refresh below would have nothing to carry over.
    ASSERT_TRUE(waitUntil([&] {
        const auto coffee = productById(*pos, QStringLiteral("prd-001"));
        return coffee && !coffee->modifierGroups.isEmpty();
    })); // the prefetch fetched the details of products with modifiers

    // The list answer carries no groups and the settings no logo: both are carried over.
    company.remove(QStringLiteral("logoImage"));
    settings.insert(QStringLiteral("company"), company);
    office.setSettings(settings);
    await(pos->refresh());
    EXPECT_FALSE(productById(*pos, QStringLiteral("prd-001"))->modifierGroups.isEmpty());
    EXPECT_EQ(pos->company()->logoImage, QStringLiteral("data:image/png;base64,AAAA"));

    // Carrying over fills a gap only: a logo that the settings do bring replaces the held one.
    company.insert(QStringLiteral("logoImage"), QStringLiteral("data:image/png;base64,BBBB"));
    settings.insert(QStringLiteral("company"), company);
    office.setSettings(settings);
    await(pos->refresh());
    EXPECT_EQ(pos->company()->logoImage, QStringLiteral("data:image/png;base64,BBBB"));
}

TEST_F(PosControllerTest, WrongShapedWarehousesFailTheRefreshAndKeepTheQueue)
{
    enqueueAll({queued(QStringLiteral("q1"))});
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::dropped());
    // Answers with one bare warehouse object where a list is expected. The request itself
    // succeeds, so it is the shape of the data that has to fail the refresh.
    office.router().get(QStringLiteral("/warehouses"), [](BackOfficeRequest &) {
        return BackOfficeReply::data(QJsonObject{{QStringLiteral("id"), QStringLiteral("wh-main")}});
    });
    await(pos->init());
    // With no cache to fall back on, the failed refresh leaves no catalog and sets the load error;
    // the wrong shape also counts as being offline.
    EXPECT_FALSE(pos->catalogLoaded());
    EXPECT_FALSE(pos->online());
    EXPECT_TRUE(pos->loadError());
    EXPECT_EQ(queueIds(), QStringList{QStringLiteral("q1")});
}

// A page of the product list that is not whole JSON (cut short where no length told) fails the
// refresh: the catalog on screen and in catalog.json stays as the last whole refresh left it.
TEST_F(PosControllerTest, APageCutShortKeepsTheLastCatalogOnScreenAndInTheCache)
{
    office.addBulkProducts(150); // two pages
    await(pos->init());
    ASSERT_TRUE(pos->catalogLoaded());
    const qsizetype held = pos->products().size();
    // More products than one page holds prove that a second page is requested; otherwise the round
    // for page "2" below would cut nothing.
    ASSERT_GT(held, kPageLimit);
    QFile cache(filePath(QStringLiteral("catalog.json")));
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    // The raw bytes are kept, so even a rewrite of the cache with equal content in another form
    // would be noticed.
    const QByteArray cached = cache.readAll();
    cache.close();

    for (const char *cutPage : {"1", "2"}) {
        SCOPED_TRACE(cutPage);
        office.router().get(QStringLiteral("/products"), [cutPage](BackOfficeRequest &req) {
            // When page 2 is the one cut, page 1 has been read whole, which checks that a partly
            // read list does not replace the held one.
            if (req.query(QStringLiteral("page")) == QLatin1String(cutPage))
                return BackOfficeReply::raw(200, R"({"data": [{"id": "prd-001", "name)");
            return req.office.paged(req, req.office.collection(TestBackOffice::kProducts));
        });
        await(pos->refresh());
        EXPECT_EQ(pos->products().size(), held);
        EXPECT_FALSE(pos->online());
        // The load error is for having nothing to show. With a catalog held, the failed refresh is
        // visible in online() alone.
        EXPECT_FALSE(pos->loadError());
        // The file is opened again in each round, so the comparison reads what is on disk after
        // that refresh.
        ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
        EXPECT_EQ(cache.readAll(), cached);
        cache.close();
    }
}

TEST_F(PosControllerTest, TheCatalogShowsOnceHeldWithoutWaitingForItsCompanions)
{
    // The controller's state at one notification, with the number of stock requests the service
    // had received by then.
    struct Seen {
        bool loaded;
        bool loading;
        int stockRequests;
    };
    QList<Seen> seen;
    // Connected before init() so that no notification is missed. The lambda runs while the signal
    // is emitted, so it records the state the screens would find at that moment.
    QObject::connect(pos.get(), &ChangeNotifier::changed, [&] {
        seen.append({pos->catalogLoaded(), pos->loading(), office.requestCount("GET", QStringLiteral("/inventory"))});
    });
    await(pos->init());
    // The snapshots are in the order of the notifications, so the first one with loaded set is the
    // moment the catalog appeared.
    const auto first = std::find_if(seen.cbegin(), seen.cend(), [](const Seen &s) { return s.loaded; });
    ASSERT_NE(first, seen.cend());
    EXPECT_TRUE(first->loading) << "the screens hear of the catalog while the refresh goes on";
    EXPECT_EQ(first->stockRequests, 0) << "before the stock is even asked for";
    EXPECT_FALSE(pos->loading());
    EXPECT_FALSE(pos->stock().isEmpty());
}

TEST_F(PosControllerTest, SecondRefreshWhileOneRunsReturnsAtOnce)
{
    // The delay keeps the first refresh waiting for its products while the second one is started.
    office.setFault(QStringLiteral("/products"), BackOfficeFault::delayed(200));
    auto first = pos->refresh();
    // A QCoro task starts running when it is called and returns at its first suspension, so
    // loading is already set although the event loop has not turned.
    EXPECT_TRUE(pos->loading());
    auto second = pos->refresh();
    // Ready without being awaited: the second call finds a refresh running and ends without
    // suspending.
    EXPECT_TRUE(second.isReady());
    await(std::move(first));
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/products")), 1);
}

TEST_F(PosControllerTest, TimerRunsTheReconnectSequenceOnlyWithWorkToDo)
{
    // At an interval of 20 ms, the 120 ms wait below leaves room for several ticks.
    makeController(std::chrono::milliseconds(20));
    await(pos->init());
    office.clearRequests();
    spinFor(120); // empty queue, no offline shift: the timer does nothing
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales/sync")), 0);
    EXPECT_EQ(office.requestCount("GET", QStringLiteral("/products")), 0);

    // The fault is set before the sale is queued, so a tick in between cannot deliver it early.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::dropped());
    enqueueAll({queued(QStringLiteral("q1"))});
    await(pos->syncNow());
    EXPECT_EQ(pos->pendingCount(), 1);
    EXPECT_FALSE(pos->online());

    office.clearFaults();
    watcher.failProbe = true; // a failing probe counts as online
    // Nothing in the test asks for a sync after the fault is lifted, so the queue can empty only
    // through the timer.
    ASSERT_TRUE(waitUntil([&] { return pos->pendingCount() == 0; }));
    EXPECT_TRUE(queueIds().isEmpty());
    EXPECT_TRUE(pos->online());
}

TEST_F(PosControllerTest, ConnectivityChangesAndDisposal)
{
    await(pos->init());
    // Queued after init(), so the sync at start cannot have taken the sale and its delivery has to
    // come from the reconnect.
    enqueueAll({queued(QStringLiteral("q1"))});
    QSignalSpy spy(pos.get(), &PosController::changed);

    watcher.change({QStringLiteral("none")});
    EXPECT_FALSE(pos->online());
    office.clearRequests();
    watcher.change({QStringLiteral("ethernet")}); // back online: reconcile, sync, refresh
    // Waits for loading to end as well as for the empty queue, because the refresh comes after the
    // sync and would otherwise still be sending requests.
    ASSERT_TRUE(waitUntil([&] { return queueIds().isEmpty() && !pos->loading(); }));
    EXPECT_TRUE(pos->online());
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales/sync")), 1);
    EXPECT_GE(office.requestCount("GET", QStringLiteral("/products")), 1);

    pos->dispose();
    // Cleared after dispose(), so that signals and requests from before it do not count.
    spy.clear();
    office.clearRequests();
    enqueueAll({queued(QStringLiteral("q2"))});
    watcher.change({QStringLiteral("none")});
    // The same step from none to a network that started a sync and a refresh above; now it must
    // cause neither a signal nor a request.
    watcher.change({QStringLiteral("wifi")});
    spinFor(60);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(office.requests().isEmpty());
}

TEST_F(PosControllerTest, InitLogsUnreadableLocalFilesAndGoesOn)
{
    // QFile does not create missing directories, and nothing has been stored yet in this test.
    QDir().mkpath(QFileInfo(filePath(QStringLiteral("queue.json"))).absolutePath());
    QFile f(filePath(QStringLiteral("queue.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Valid JSON with the wrong type for items, so reading the file works and it is the list
    // inside that cannot be loaded.
    f.write(R"({"items": "not a list"})");
    f.close();
    watcher.failProbe = true;
    LogCapture logs;
    await(pos->init());
    EXPECT_TRUE(logs.contains(QStringLiteral("[POS init] queue load failed (ignored): ")));
    EXPECT_TRUE(logs.contains(QStringLiteral("[POS init] connectivity probe failed (assuming online): ")));
    // Neither failure stops the start: the catalog loads, and the unreadable queue counts as
    // empty.
    EXPECT_TRUE(pos->catalogLoaded());
    EXPECT_EQ(pos->pendingCount(), 0);
}

TEST_F(PosControllerTest, ASaleInTheQueueAndTheFailedListAtStartStaysInTheFailedListOnly)
{
    // What a power cut leaves while a refused sale moves: in the failed list already, still in the queue.
    const auto write = [&](const QString &name, const QList<PendingSale> &sales) {
        QJsonArray items;
        for (const PendingSale &sale : sales)
            items.append(sale.toJson());
        QFile f(filePath(name));
        // In a lambda a failed ASSERT returns from the lambda only; the test itself would go on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson());
    };
    // Sale b has 4 attempts here and 5 in the failed list, so the count tells which of the two
    // copies was kept.
    write(QStringLiteral("queue.json"),
          {queued(QStringLiteral("a")), queued(QStringLiteral("b"), {}, 4), queued(QStringLiteral("c"))});
    write(QStringLiteral("failed.json"), {queued(QStringLiteral("b"), {}, 5)});
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::dropped());
    LogCapture logs;
    await(pos->init());

    EXPECT_EQ(queueIds(), QStringList({QStringLiteral("a"), QStringLiteral("c")}));
    const QList<PendingSale> failed = await(store.loadFailed());
    ASSERT_EQ(failed.size(), 1);
    // 5 and not 4: the copy in the failed list stays as it was and is not overwritten by the one
    // from the queue.
    EXPECT_EQ(failed[0].attempts, 5);
    EXPECT_EQ(pos->pendingCount(), 2);
    EXPECT_EQ(pos->failedCount(), 1);
    // Gathers the sale ids from the bodies of the logged sync requests. b has to be out of the
    // queue before the first sync, or it would be sent once more.
    QStringList sent;
    for (const LoggedRequest &r : office.requests("POST", QStringLiteral("/sales/sync")))
        for (const QJsonValue &s : r.json().object().value(QStringLiteral("sales")).toArray())
            sent.append(s.toObject().value(QStringLiteral("id")).toString());
    EXPECT_FALSE(sent.contains(QStringLiteral("b")));
    // Comparing with a list of one line also checks that the duplicate is reported once.
    EXPECT_EQ(logs.lines().filter(QStringLiteral("failed list")),
              QStringList{QStringLiteral("[POS init] 1 sale(s) in the queue and the failed list, kept in the failed "
                                         "list only: b")});
}
