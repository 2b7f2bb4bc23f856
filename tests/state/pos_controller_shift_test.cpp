// Shifts: offline opening, reconciliation with re-pointed queued sales, closing rules, drawer figures.
#include "support/pos_controller_fixture.h"

#include "l10n/app_localizations.h"

#include <QSignalSpy>

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Takes the controller through the life of a cash shift against a scripted back office: opened
// with or without a connection, matched up with the service later, closed, and counted. Faults set
// on the office decide whether a request is dropped, refused or answered. Outcomes are read from
// the returned text (empty means success), the shift held in memory, the stored queue and
// shift.json. Sales are tied to a shift by its id alone, so when an offline shift gets a service
// id, the queued sales must change with it.
class ShiftTest : public PosControllerTest
{
protected:
    // init() is awaited after the fixture is ready, so a test starts once the controller's
    // start-up has finished and does not race it.
    void SetUp() override
    {
        PosControllerTest::SetUp();
        await(pos->init());
    }
    // Reads the store, not the controller, and keeps queue order. A sale without a shift id gives
    // an empty string, so positions in the list still match the sales.
    QStringList queuedShiftIds()
    {
        QStringList ids;
        for (const PendingSale &p : await(store.loadQueue()))
            ids.append(p.shiftId.value_or(QString()));
        return ids;
    }
    // Puts an open shift straight into the service's records. The controller learns of it only
    // when it next loads or reconciles. Expected cash equals the opening float because nothing has
    // been sold in it.
    QString openServiceShift(double opening)
    {
        return office
            .addRecord(TestBackOffice::kShifts,
                       {{QStringLiteral("status"), QStringLiteral("open")},
                        {QStringLiteral("userId"), office.defaultUserId()},
                        {QStringLiteral("openingFloat"), opening},
                        {QStringLiteral("expectedCash"), opening},
                        {QStringLiteral("totals"), QJsonObject{}}},
                       QStringLiteral("shift"))
            .value(QStringLiteral("id"))
            .toString();
    }
};

} // namespace

TEST_F(ShiftTest, OfflineShiftIsReconciledAndQueuedSalesFollowIt)
{
    // The wildcard drops requests on every route, so openShift gets no answer and falls back to a
    // shift of its own. The cashier still sees success.
    office.setFault(QStringLiteral("*"), BackOfficeFault::dropped());
    EXPECT_EQ(await(pos->openShift(150)), std::nullopt);
    ASSERT_TRUE(pos->shift());
    const PosShift offline = *pos->shift();
    EXPECT_TRUE(offline.offline);
    EXPECT_TRUE(offline.isOpen());
    EXPECT_EQ(offline.openingFloat, 150);
    EXPECT_EQ(offline.id, QStringLiteral("00000000-0000-4000-8000-000000000001"));
    EXPECT_FALSE(pos->online());
    // The offline shift is also kept on disk, under the same id as in memory.
    EXPECT_EQ(readFile(QStringLiteral("shift.json")).value(QStringLiteral("id")).toString(), offline.id);

    // Two sales sold meanwhile carry the offline id; another shift's sale is left alone.
    CartState cart;
    cart.addManual(QStringLiteral("x"), 10);
    await(pos->checkout(cart, {}));
    await(pos->checkout(cart, {}));
    // Queued directly with a foreign shift id. Re-pointing that rewrote the whole queue, and not
    // just the sales with the offline id, would change this one too.
    enqueueAll({queued(QStringLiteral("other"), {}, 0, QStringLiteral("old-shift"))});
    EXPECT_EQ(queuedShiftIds(), (QStringList{offline.id, offline.id, QStringLiteral("old-shift")}));

    // loadShift while the service has none keeps the offline shift.
    office.clearFaults();
    // Sync stays broken while the other routes work again. Otherwise the reconnect could send the
    // sales, leaving no queue in which to check the new ids.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::dropped());
    await(pos->loadShift());
    EXPECT_EQ(pos->shift()->id, offline.id);

    watcher.change({QStringLiteral("none")});
    watcher.change({QStringLiteral("wifi")}); // reconnect: reconcile first
    // The reconnect is handled in reaction to the watcher, with no task to await, so the test
    // polls. The null check comes first because the shift is dereferenced right after it.
    ASSERT_TRUE(waitUntil([&] { return pos->shift() && !pos->shift()->offline; }));
    const QString serviceId = pos->shift()->id;
    EXPECT_NE(serviceId, offline.id);
    // The float counted offline is the one the service records: 150 in, 150 stored.
    EXPECT_EQ(office.record(TestBackOffice::kShifts, serviceId)->value(QStringLiteral("openingFloat")).toDouble(), 150);
    EXPECT_EQ(queuedShiftIds(), (QStringList{serviceId, serviceId, QStringLiteral("old-shift")}));
    EXPECT_FALSE(fileExists(QStringLiteral("shift.json")));
}

TEST_F(ShiftTest, ReconcileAdoptsTheShiftTheServiceAlreadyHas)
{
    // One dropped connection: the open is not sent again behind the cashier's back.
    office.setFault(QStringLiteral("/pos-shifts/open"), BackOfficeFault::dropped().only(1));
    EXPECT_EQ(await(pos->openShift(80)), std::nullopt);
    ASSERT_TRUE(pos->shift());
    EXPECT_TRUE(pos->shift()->offline);
    // The fault covers one request only, so a silent second try would have succeeded. A count of 1
    // together with an offline shift shows that there was none.
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/pos-shifts/open")), 1);
    const QString offlineId = pos->shift()->id;
    enqueueAll({queued(QStringLiteral("q1"), {}, 0, offlineId)});
    office.clearFaults();
    const QString existing = openServiceShift(50); // open() now answers 409
    // Keeps q1 in the queue, so the close is refused and its effects on the way can be seen.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::dropped());
    // The close reconciles first: the service answers 409, its shift with float 50 replaces the
    // local one with 80, and q1 moves to that id. Then the failed sync leaves one sale, which is
    // the 1 in the text.
    EXPECT_EQ(await(pos->closeShift(10)),
              QStringLiteral("يتعذّر إغلاق الوردية: توجد 1 مبيعات غير مُزامنة. تأكد من الاتصال وأعد المحاولة."));
    EXPECT_EQ(pos->shift()->id, existing); // adopted on the way
    EXPECT_EQ(queuedShiftIds(), QStringList{existing});
    EXPECT_FALSE(fileExists(QStringLiteral("shift.json")));
}

TEST_F(ShiftTest, CloseTexts)
{
    QSignalSpy spy(pos.get(), &PosController::changed);
    EXPECT_EQ(await(pos->closeShift(0)), QStringLiteral("لا توجد وردية مفتوحة"));
    // With no shift the close returns before touching any state, so listeners are not notified.
    EXPECT_EQ(spy.count(), 0);

    // Two unsynced sales block the close, with the Arabic text in English too.
    LanguageScope english(QStringLiteral("en"));
    EXPECT_EQ(await(pos->closeShift(0)), QStringLiteral("No open shift"));
    ASSERT_EQ(await(pos->openShift(100)), std::nullopt);
    EXPECT_FALSE(pos->shift()->offline);
    enqueueAll({queued(QStringLiteral("a")), queued(QStringLiteral("b"))});
    // A 503 is an answer, not a lost connection, yet the sales stay queued all the same, so the
    // text counts 2.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::withStatus(503));
    EXPECT_EQ(await(pos->closeShift(100)),
              QStringLiteral("يتعذّر إغلاق الوردية: توجد 2 مبيعات غير مُزامنة. تأكد من الاتصال وأعد المحاولة."));

    // The service refuses: its own message.
    office.clearFaults();
    // With the sync fault gone, closeShift can empty the queue first; only then does the close
    // request itself go out and meet this refusal.
    office.setFault(QStringLiteral("/pos-shifts/:id/close"),
                    BackOfficeFault::withStatus(422, R"({"message":"countedCash must be a number"})"));
    EXPECT_EQ(await(pos->closeShift(100)), QStringLiteral("countedCash must be a number"));
    // A refused close leaves the shift open, so the cashier can correct the figure and try again.
    EXPECT_TRUE(pos->shift());

    // No answer means no service message to show, so the controller's own translated text is used.
    // The shift survives this too, which the successful close below relies on.
    office.setFault(QStringLiteral("/pos-shifts/:id/close"), BackOfficeFault::dropped());
    EXPECT_EQ(await(pos->closeShift(100)), QStringLiteral("Can't close the shift offline — reconnect to the internet"));

    office.clearFaults();
    EXPECT_EQ(await(pos->closeShift(100)), std::nullopt);
    EXPECT_FALSE(pos->shift());
    EXPECT_FALSE(pos->shiftBusy());

    // An offline shift that cannot be reconciled.
    office.setFault(QStringLiteral("/pos-shifts/open"), BackOfficeFault::dropped());
    await(pos->openShift(5));
    EXPECT_EQ(await(pos->closeShift(5)),
              QStringLiteral("Can't close a shift opened offline — reconnect to the internet first"));
}

TEST_F(ShiftTest, OpenRefusedGivesTheServiceText)
{
    // A refusal is an answer, so unlike a dropped connection it must not lead to an offline shift.
    // The busy flag is released on this path as well.
    office.setFault(QStringLiteral("/pos-shifts/open"),
                    BackOfficeFault::withStatus(409, R"({"message":"A shift is already open"})"));
    EXPECT_EQ(await(pos->openShift(10)), QStringLiteral("A shift is already open"));
    EXPECT_FALSE(pos->shift());
    EXPECT_FALSE(pos->shiftBusy());

    // loadShift replaces a service shift by none once the service has none open.
    office.clearFaults();
    const QString id = openServiceShift(3);
    await(pos->loadShift());
    ASSERT_TRUE(pos->shift());
    EXPECT_EQ(pos->shift()->id, id);
    // Closed behind the controller's back. A shift that came from the service follows the
    // service's state, whereas one opened offline is kept when the service has none.
    office.updateRecord(TestBackOffice::kShifts, id, {{QStringLiteral("status"), QStringLiteral("closed")}});
    await(pos->loadShift());
    EXPECT_FALSE(pos->shift());
}

TEST_F(ShiftTest, AnAnswerThatBrokeOffKeepsTheOpenShift)
{
    // Read as "no shift open", the cashier's next "open shift" would meet the service's 409.
    const QString id = openServiceShift(3);
    await(pos->loadShift());
    ASSERT_TRUE(pos->shift());
    for (const AnswerCut cut : {AnswerCut::chunkedBeforeLastChunk, AnswerCut::gzipHalf}) {
        SCOPED_TRACE(int(cut));
        // Limited to one request, so each turn of the loop sets its own cut and starts from a
        // shift that is still open.
        office.setFault("GET", QStringLiteral("/pos-shifts/current"), BackOfficeFault::cutShort(cut).only(1));
        await(pos->loadShift());
        ASSERT_TRUE(pos->shift());
        EXPECT_EQ(pos->shift()->id, id);
    }
}

TEST_F(ShiftTest, OfflineDrawerFigures)
{
    // The total is set apart from the payload, so a sale can have a paid amount that differs from
    // its total.
    auto sale = [&](const QString &id, QJsonObject payload, double total) {
        PendingSale p = queued(id, payload);
        p.totalAmount = total;
        return p;
    };
    // An absent optional leaves the key out altogether instead of writing null. Taking QJsonValue
    // lets a later case pass text where a number belongs.
    auto payload = [](const char *method, std::optional<QJsonValue> paid, std::optional<QJsonValue> cash = {}) {
        QJsonObject o{{QStringLiteral("paymentMethod"), QLatin1String(method)},
                      {QStringLiteral("items"), QJsonArray()}};
        if (paid)
            o.insert(QStringLiteral("paidAmount"), *paid);
        if (cash)
            o.insert(QStringLiteral("cashAmount"), *cash);
        return o;
    };
    enqueueAll(
        {sale(QStringLiteral("a"), payload("cash", 120), 100), sale(QStringLiteral("b"), payload("cash", {}), 40),
         sale(QStringLiteral("c"), payload("mixed", {}, 25), 60), sale(QStringLiteral("d"), payload("card", 9), 9)});
    OfflineDrawer d = await(pos->pendingOfflineDrawer());
    // 100 + 40 + 25 = 165. Sale a was paid with 120 but adds only its total of 100; b has no paid
    // amount, so its total of 40 counts; c adds just its cash part. The card sale d adds no cash
    // but is still in the count of 4.
    EXPECT_EQ(d.cash, 165);
    EXPECT_EQ(d.count, 4);

    // A paid amount that is not a number stops the walk there (that sale counted, its cash not).
    enqueueAll({sale(QStringLiteral("e"), payload("cash", QStringLiteral("x")), 5),
                sale(QStringLiteral("f"), payload("cash", 7), 7)});
    // Sale f is valid and would have made it 172 and 6, so the unchanged cash and the count of 5
    // show that the walk never reached it.
    d = await(pos->pendingOfflineDrawer());
    EXPECT_EQ(d.cash, 165);
    EXPECT_EQ(d.count, 5);
}
