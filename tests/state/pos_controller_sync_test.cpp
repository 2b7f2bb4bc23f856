// The offline queue flush: batch sizes, one-sale mode, attempt counting and dead-lettering.
#include "support/pos_controller_fixture.h"

#include "support/log_capture.h"

using namespace tamrik;
using namespace tamrik::test;

namespace {

// Sends queued sales through syncNow() to a scripted /sales/sync, then checks the request sizes,
// the sales left in the queue and their attempt counts. A pass normally sends batches; a failing
// batch makes later passes send one sale per request, so that a failure can be charged to a single
// sale. Sales that fail too often move to the failed list, from where they can be resent or
// dismissed. The sending mode and the counters outlive a pass, so the order of the passes within a
// test matters.
class SyncTest : public PosControllerTest
{
protected:
    // Ids are padded to three digits and follow queue order, so a test can name a sale by
    // position: with batches of a hundred, s100 is the first sale of the second batch.
    QList<PendingSale> many(int n)
    {
        QList<PendingSale> list;
        for (int i = 0; i < n; ++i)
            list.append(queued(QStringLiteral("s%1").arg(i, 3, 10, QLatin1Char('0'))));
        return list;
    }
    // Looks in the queue, or in the failed list when asked. -1 means the sale is not there, which
    // keeps it distinct from a sale with 0 attempts.
    int attemptsOf(const QString &id, bool failedList = false)
    {
        for (const PendingSale &p : await(failedList ? store.loadFailed() : store.loadQueue()))
            if (p.id == id)
                return p.attempts;
        return -1;
    }
    // Scripts /sales/sync: each id gets the status given, or is left out of the answer for "omit".
    void scriptSync(QHash<QString, QString> statuses)
    {
        // Answers only for the ids in the request at hand, and an id without a script counts as
        // synced, so an empty map accepts everything. The map is captured by value because the
        // handler runs after this function has returned.
        office.router().post(QStringLiteral("/sales/sync"), [statuses](BackOfficeRequest &req) {
            QJsonArray results;
            for (const QJsonValue &v : req.bodyObject()->value(QStringLiteral("sales")).toArray()) {
                const QString id = v.toObject().value(QStringLiteral("id")).toString();
                const QString status = statuses.value(id, QStringLiteral("synced"));
                if (status != QStringLiteral("omit"))
                    results.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("status"), status}});
            }
            return BackOfficeReply::data(QJsonObject{{QStringLiteral("results"), results}});
        });
    }
};

} // namespace

TEST_F(SyncTest, HealthyServiceTakesBatchesOfAHundred)
{
    enqueueAll(many(250));
    await(pos->syncNow());
    // 250 sales give two full batches and a rest of 50, all within one pass.
    EXPECT_EQ(syncBatchSizes(), (QList<int>{100, 100, 50}));
    EXPECT_TRUE(queueIds().isEmpty());
    EXPECT_EQ(pos->pendingCount(), 0);
}

TEST_F(SyncTest, FailingBatchSwitchesToOneSaleRequestsUntilTheQueueIsEmpty)
{
    enqueueAll(many(4));
    // Fails only requests holding more than one sale. It can therefore stay set for the whole
    // test: the batch fails, the single sales get through.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::forBatches(500));
    await(pos->syncNow());
    // The pass ends at the failed batch. One-sale requests begin with the next pass, not within
    // this one.
    EXPECT_EQ(syncBatchSizes(), QList<int>{4});
    EXPECT_EQ(attemptsOf(QStringLiteral("s000")), 0); // nothing counted for a failing batch
    EXPECT_EQ(pos->pendingCount(), 4);

    // Empties the request log, so the sizes below belong to the next pass alone.
    office.clearRequests();
    await(pos->syncNow());
    EXPECT_EQ(syncBatchSizes(), (QList<int>{1, 1, 1, 1}));
    EXPECT_TRUE(queueIds().isEmpty());

    // With the queue emptied, batches are back.
    office.clearRequests();
    enqueueAll(many(3));
    await(pos->syncNow());
    // The fault still stands, so this batch fails as well; its size of 3 is what shows that
    // one-sale mode ended with the emptied queue.
    EXPECT_EQ(syncBatchSizes(), QList<int>{3});
}

TEST_F(SyncTest, SharedAttemptCounterMovesASaleToTheFailedList)
{
    // s000 already failed transiently 3 times; two permanent refusals bring it to 5 and out.
    QList<PendingSale> list = many(2);
    // Starts two below the limit for permanent refusals: 3 + 1 + 1 = 5.
    list[0].attempts = 3;
    enqueueAll(list);
    // The failing batch counts nothing, so s000 is still at 3 when the single requests begin and
    // its refusals can be charged to it.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::forBatches(500));
    await(pos->syncNow()); // one-sale mode on
    office.clearFaults();
    office.router().post(QStringLiteral("/sales/sync"), [](BackOfficeRequest &req) {
        // Looking at the first sale is enough, since in one-sale mode a request holds just one.
        const QJsonArray sales = req.bodyObject()->value(QStringLiteral("sales")).toArray();
        if (sales.first().toObject().value(QStringLiteral("id")).toString() == QStringLiteral("s000"))
            return BackOfficeReply::error(422, QStringLiteral("bad sale"));
        return BackOfficeReply::error(503, QStringLiteral("busy"));
    });
    await(pos->syncNow());
    EXPECT_EQ(attemptsOf(QStringLiteral("s000")), 4);
    EXPECT_EQ(attemptsOf(QStringLiteral("s001")), 1); // transient, the pass went on
    // s000 goes from 4 to 5 and leaves the queue. s001 is refused again too, but with a transient
    // 503, whose limit is far higher, so it stays.
    await(pos->syncNow());
    EXPECT_EQ(queueIds(), QStringList{QStringLiteral("s001")});
    // The counter moves with the sale into the failed list and is not reset there.
    EXPECT_EQ(attemptsOf(QStringLiteral("s000"), true), 5);
    EXPECT_EQ(pos->failedCount(), 1);
    EXPECT_EQ(pos->pendingCount(), 1);

    // Resending puts it at the end of the queue with attempts 0 and goes back to batches.
    office.clearRequests();
    scriptSync({});
    await(pos->retryFailedSales());
    // Waits for the pass to end as well as for the empty count, so the request log is complete
    // when it is read.
    ASSERT_TRUE(waitUntil([&] { return pos->pendingCount() == 0 && !pos->syncing(); }));
    // s001 was still queued, so the queue never ran empty; it is the resend that brings batches
    // back. Both sales travel together, s001 first.
    EXPECT_EQ(syncBatchSizes(), QList<int>{2});
    const QJsonArray sent = office.requests("POST", QStringLiteral("/sales/sync"))
                                .first()
                                .json()
                                .object()
                                .value(QStringLiteral("sales"))
                                .toArray();
    EXPECT_EQ(sent[1].toObject().value(QStringLiteral("id")).toString(), QStringLiteral("s000"));
    EXPECT_EQ(pos->failedCount(), 0);
}

TEST_F(SyncTest, TransientFailuresMoveOnlyAtTwenty)
{
    QList<PendingSale> list = many(1);
    // Well past the 5 that moves a refused sale out, yet still queued, because transient failures
    // have their own limit: 18, 19, then out at 20.
    list[0].attempts = 18;
    enqueueAll(list);
    // The request itself succeeds and only the sale's own status says failed. That counts as
    // transient, once per pass.
    scriptSync({{QStringLiteral("s000"), QStringLiteral("failed")}});
    await(pos->syncNow());
    EXPECT_EQ(attemptsOf(QStringLiteral("s000")), 19);
    await(pos->syncNow());
    EXPECT_TRUE(queueIds().isEmpty());
    EXPECT_EQ(attemptsOf(QStringLiteral("s000"), true), 20);
}

TEST_F(SyncTest, RateLimitEndsThePassAndKeepsEarlierBatchesRemoved)
{
    enqueueAll(many(150));
    int calls = 0;
    // The counter is captured by reference so that the test can read and reset it. This holds
    // because each pass is awaited while the variable is alive.
    office.router().post(QStringLiteral("/sales/sync"), [&calls](BackOfficeRequest &req) {
        if (++calls == 2)
            return BackOfficeReply::error(429, QStringLiteral("slow down"));
        QJsonArray results;
        // "duplicate" means the service already has the sale, so it leaves the queue just as a
        // synced one does.
        for (const QJsonValue &v : req.bodyObject()->value(QStringLiteral("sales")).toArray())
            results.append(QJsonObject{{QStringLiteral("id"), v.toObject().value(QStringLiteral("id"))},
                                       {QStringLiteral("status"), QStringLiteral("duplicate")}});
        return BackOfficeReply::data(results); // the bare array form
    });
    LogCapture logs;
    await(pos->syncNow());
    EXPECT_EQ(calls, 2);
    // The first hundred were removed as soon as their batch was answered, so the 429 on the second
    // batch costs only the remaining 50 their turn, and no attempt is counted.
    EXPECT_EQ(queueIds().size(), 50);
    EXPECT_EQ(attemptsOf(QStringLiteral("s100")), 0);
    EXPECT_TRUE(logs.contains(QStringLiteral("[POS sync] rate-limited (429) — backing off, will retry")));

    // 429 leaves one-sale mode off: the next pass sends the rest as one batch.
    office.clearRequests();
    // The next request makes it 11, so the check for 2 cannot match again and the handler accepts
    // the rest.
    calls = 10;
    await(pos->syncNow());
    EXPECT_EQ(syncBatchSizes(), QList<int>{50});
}

TEST_F(SyncTest, MissingOrRefusedResultsCountAsTransient)
{
    enqueueAll(many(3));
    // s000 is not listed and so is synced. The other two cover a sale missing from the answer and
    // one reported as failed; both end at 1 attempt.
    scriptSync({{QStringLiteral("s001"), QStringLiteral("omit")}, {QStringLiteral("s002"), QStringLiteral("failed")}});
    await(pos->syncNow());
    EXPECT_EQ(queueIds(), (QStringList{QStringLiteral("s001"), QStringLiteral("s002")}));
    EXPECT_EQ(attemptsOf(QStringLiteral("s001")), 1);
    EXPECT_EQ(attemptsOf(QStringLiteral("s002")), 1);
}

TEST_F(SyncTest, AnAnswerRemovesOnlyTheSalesOfItsBatch)
{
    enqueueAll(many(5));
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::forBatches(500));
    await(pos->syncNow()); // one-sale mode from here
    office.clearFaults();
    office.clearRequests();
    // The first single-sale answer claims every queued sale; the connection drops on the next request.
    office.router().post(QStringLiteral("/sales/sync"), [](BackOfficeRequest &req) {
        QJsonArray results;
        for (int i = 0; i < 5; ++i)
            results.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("s%1").arg(i, 3, 10, QLatin1Char('0'))},
                                       {QStringLiteral("status"), QStringLiteral("synced")}});
        // Set from inside the handler, so the current answer still goes out and the fault meets
        // the next request.
        req.office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::dropped());
        return BackOfficeReply::data(QJsonObject{{QStringLiteral("results"), results}});
    });
    LogCapture logs;
    await(pos->syncNow());
    // The second request is logged although its connection drops. Had the first answer been
    // believed in full, there would have been no second request.
    EXPECT_EQ(syncBatchSizes(), (QList<int>{1, 1}));
    EXPECT_EQ(queueIds(), (QStringList{QStringLiteral("s001"), QStringLiteral("s002"), QStringLiteral("s003"),
                                       QStringLiteral("s004")}));
    EXPECT_EQ(pos->pendingCount(), 4);
    // Exactly one such line: s000 was in the batch and is accepted, the other four ids are
    // reported together.
    EXPECT_EQ(
        logs.lines().count(QStringLiteral("[POS sync] ignoring 4 id(s) outside the batch: s001, s002, s003, s004")), 1);
    EXPECT_EQ(attemptsOf(QStringLiteral("s001")), 0) << "a dropped pass counts nothing";
}

TEST_F(SyncTest, BadAnswersAndNoNetworkCountNothing)
{
    enqueueAll(many(2));
    LogCapture logs;
    office.router().post(QStringLiteral("/sales/sync"), [](BackOfficeRequest &) {
        // Here results is text instead of a list. The answer as a whole cannot be read, so no
        // single sale is blamed and both stay queued.
        return BackOfficeReply::data(QJsonObject{{QStringLiteral("results"), QStringLiteral("oops")}});
    });
    await(pos->syncNow());
    EXPECT_TRUE(logs.contains(QStringLiteral("[POS sync] unexpected flush error (kept queued): ")));
    EXPECT_EQ(attemptsOf(QStringLiteral("s000")), 0);
    EXPECT_EQ(pos->pendingCount(), 2);

    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::dropped());
    await(pos->syncNow());
    // A dropped connection also marks the controller offline, but still says nothing about the
    // sales themselves.
    EXPECT_FALSE(pos->online());
    EXPECT_EQ(attemptsOf(QStringLiteral("s000")), 0);

    // A single-sale 401 keeps the sale without counting.
    office.clearFaults();
    office.router().post(QStringLiteral("/sales/sync"),
                         [](BackOfficeRequest &) { return BackOfficeReply::error(401, QStringLiteral("expired")); });
    // Refreshing the token fails too, so the 401 cannot be cured by a new token and reaches the
    // sync code.
    office.setFault(QStringLiteral("/auth/refresh"), BackOfficeFault::withStatus(500));
    await(pos->syncNow()); // batch of 2 -> one-sale mode
    await(pos->syncNow());
    EXPECT_TRUE(logs.contains(QStringLiteral("[POS sync] auth 401 on isolated sale — kept queued")));
    EXPECT_EQ(attemptsOf(QStringLiteral("s000")), 0);
    // A 401 concerns the session, not the sale, so neither sale is counted against or removed.
    EXPECT_EQ(queueIds().size(), 2);
}

TEST_F(SyncTest, AnAnswerThatIsNotJsonEndsThePassCountingNothing)
{
    enqueueAll(many(2));
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::forBatches(500));
    await(pos->syncNow()); // one sale per request from now on
    office.clearFaults();
    office.clearRequests();
    // The status says success but the body is not JSON. A 200 alone must not remove a sale, since
    // nothing in the answer confirms it.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::withStatus(200, "synced"));
    LogCapture logs;
    await(pos->syncNow());
    EXPECT_TRUE(logs.contains(QStringLiteral("[POS sync] unexpected flush error (kept queued): ")));
    EXPECT_EQ(syncBatchSizes(), QList<int>{1}) << "the pass ends at the answer it cannot read";
    for (const QString &id : queueIds())
        EXPECT_EQ(attemptsOf(id), 0) << id.toStdString();
    // Also shows that the loop above had two sales to look at and did not pass on an empty queue.
    EXPECT_EQ(pos->pendingCount(), 2);
}

TEST_F(SyncTest, SecondSyncWhileOneRunsDoesNothing)
{
    enqueueAll(many(1));
    // Holds the first answer back long enough for the second call to arrive while the first pass
    // is still running.
    office.setFault(QStringLiteral("/sales/sync"), BackOfficeFault::delayed(150));
    auto first = pos->syncNow();
    // The task runs up to its first wait as soon as it is called, so the flag is already set here,
    // before anything is awaited.
    EXPECT_TRUE(pos->syncing());
    auto second = pos->syncNow();
    // The second call finds a pass running and finishes at once, without queueing another pass
    // behind it.
    EXPECT_TRUE(second.isReady());
    await(std::move(first));
    EXPECT_EQ(office.requestCount("POST", QStringLiteral("/sales/sync")), 1);
}

TEST_F(SyncTest, DismissDeletesAFailedSale)
{
    // Put into the store directly, so the controller has not counted them itself.
    await(store.addFailed(queued(QStringLiteral("f1"))));
    await(store.addFailed(queued(QStringLiteral("f2"))));
    await(pos->dismissFailedSale(QStringLiteral("f1")));
    // The count follows the store after the dismissal: two were added, one is left.
    EXPECT_EQ(pos->failedCount(), 1);
    const auto failed = await(pos->failedSales());
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].id, QStringLiteral("f2"));
}
