// The offline queue: batched sends to /sales/sync, attempt counting and the move to the failed list.
#include "state/pos_controller.h"

#include "core/api_exception.h"
#include "core/detached_task.h"
#include "core/local_store.h"
#include "core/network_exception.h"
#include "engine/log.h"
#include "services/sales_service.h"

namespace tamrik {

namespace {

// Most sales one request carries: 250 queued sales go out as 100, 100 and 50.
inline constexpr int kBatchSize = 100;
// Both limits are compared with the same attempts counter of a sale. One that already has 4
// attempts from transient misses moves to the failed list at its first permanent refusal, since 5
// reaches this limit.
inline constexpr int kPermanentLimit = 5;
inline constexpr int kTransientLimit = 20;

// A client error that retrying will not change.
bool permanentStatus(int status)
{
    // 422 counts as permanent, while 409 or 500 does not and falls under the longer transient
    // limit.
    return status >= 400 && status <= 499 && status != 401 && status != 403 && status != 408 && status != 409 &&
           status != 425 && status != 429;
}

} // namespace

QCoro::Task<void> PosController::syncNow()
{
    // Held in the coroutine frame, so the controller stays alive across the await even if its
    // other owners let go meanwhile.
    const auto keep = shared_from_this();
    co_await _syncNow();
}

QCoro::Task<void> PosController::_syncNow()
{
    const auto keep = shared_from_this();
    // A call made during a running pass returns at once and does not wait for that pass. No await
    // lies between this test and the assignment, so two calls on one thread cannot both get
    // through.
    if (_syncing)
        co_return;
    _syncing = true;
    try {
        co_await _flushQueue();
    } catch (...) {
        // Without this reset a pass that throws would leave the flag set, and later calls would
        // return without syncing.
        _syncing = false;
        throw;
    }
    _syncing = false;
}

QCoro::Task<void> PosController::_flushQueue()
{
    const auto keep = shared_from_this();
    // Signed out: the sales wait for their cashier's next sign-in on this till.
    if (isDisposed())
        co_return;
    QList<PendingSale> queue;
    try {
        // Removals an earlier run recorded without folding them into the queue file (it was stopped).
        co_await _store->compactQueue();
        queue = co_await _store->loadQueue();
    } catch (...) {
        logLine(QStringLiteral("[POS sync] loadQueue failed (skipping flush): ") +
                exceptionText(std::current_exception()));
        co_return;
    }
    if (queue.isEmpty()) {
        _oneSalePerRequest = false;
        if (_pendingCount != 0) {
            _pendingCount = 0;
            notifyListeners();
        }
        co_return;
    }

    // Read once per pass: a refusal that turns the mode on inside the loop takes effect at the
    // next pass.
    const int batchSize = _oneSalePerRequest ? 1 : kBatchSize;
    QSet<QString> permanent;
    QSet<QString> transient;
    std::exception_ptr failure;
    try {
        for (qsizetype start = 0; start < queue.size() && !isDisposed(); start += batchSize) {
            const QList<PendingSale> batch = queue.mid(start, batchSize);
            QSet<QString> accepted;
            bool stop = false;
            try {
                accepted = co_await _sales->sync(batch);
            } catch (const ApiException &e) {
                if (!_ownsStore())
                    co_return;
                // An error status is still an answer, so the server was reached.
                _online = true;
                const int status = e.statusCode();
                // Tested before the batch size, so a rate limit ends the loop without counting an
                // attempt or switching to one-sale mode.
                if (status == 429) {
                    logLine(QStringLiteral("[POS sync] rate-limited (429) — backing off, will retry"));
                    stop = true;
                } else if (batch.size() == 1) {
                    // With a single sale in the request the refusal can only belong to it. A 401
                    // counts no attempt; 403, 409 and 500 go to the transient set. The loop then
                    // goes on with the next sale.
                    _oneSalePerRequest = true;
                    if (permanentStatus(status))
                        permanent.insert(batch.first().id);
                    else if (status == 401)
                        logLine(QStringLiteral("[POS sync] auth 401 on isolated sale — kept queued"));
                    else
                        transient.insert(batch.first().id);
                    continue;
                } else {
                    // The refusal of a larger batch does not tell which sale caused it, so none is
                    // charged an attempt and the next pass sends them one by one.
                    _oneSalePerRequest = true;
                    stop = true;
                }
            }
            if (stop)
                break;
            // Another cashier's files now: what this answer settled is sent again, as a duplicate, later.
            if (!_ownsStore())
                co_return;
            // An answer can only settle the sales it was asked about.
            QSet<QString> batchIds;
            for (const PendingSale &sale : batch)
                batchIds.insert(sale.id);
            const QSet<QString> foreign = accepted - batchIds;
            if (!foreign.isEmpty()) {
                QStringList ids(foreign.cbegin(), foreign.cend());
                ids.sort();
                logLine(QStringLiteral("[POS sync] ignoring %1 id(s) outside the batch: %2")
                            .arg(foreign.size())
                            .arg(ids.join(QStringLiteral(", "))));
                accepted -= foreign;
            }
            if (!accepted.isEmpty())
                co_await _store->removeIds(accepted);
            // A sale missing from a successful answer is a transient miss: of A, B and C with A
            // and C accepted, B lands here.
            for (const QString &id : batchIds - accepted)
                transient.insert(id);
        }
        // Attempts are counted only after the loop. An exception that escapes it, such as a
        // NetworkException, skips both calls, so that pass charges no sale.
        co_await _bumpAndDeadLetter(permanent, kPermanentLimit);
        co_await _bumpAndDeadLetter(transient, kTransientLimit);
        // The queue file written once per pass, not once per batch.
        co_await _store->compactQueue();
        const QList<PendingSale> left = co_await _store->loadQueue();
        if (left.isEmpty())
            _oneSalePerRequest = false;
        _pendingCount = int(left.size());
        _failedCount = int((co_await _store->loadFailed()).size());
        _online = true;
        notifyListeners();
        co_return;
    } catch (...) {
        // C++ does not allow co_await inside a handler, so the exception is kept and dealt with
        // after the block, where the store can be awaited again.
        failure = std::current_exception();
    }

    try {
        std::rethrow_exception(failure);
    } catch (const NetworkException &) {
        _online = false;
    } catch (...) {
        logLine(QStringLiteral("[POS sync] unexpected flush error (kept queued): ") +
                exceptionText(std::current_exception()));
    }
    if (!_ownsStore())
        co_return;
    co_await _store->compactQueue();
    _pendingCount = int((co_await _store->loadQueue()).size());
    notifyListeners();
}

QCoro::Task<void> PosController::_bumpAndDeadLetter(QSet<QString> ids, int limit)
{
    const auto keep = shared_from_this();
    if (ids.isEmpty())
        co_return;
    auto reached = std::make_shared<QList<PendingSale>>();
    // Named, not a temporary: GCC 12 destroys temporaries of a co_await expression twice.
    LocalStore::QueueChange change = [ids, limit, reached](QList<PendingSale> queue) {
        // Starts the list afresh on each run of the change, so a repeated run cannot list a sale
        // twice.
        reached->clear();
        for (PendingSale &sale : queue) {
            if (!ids.contains(sale.id))
                continue;
            sale = sale.withAttempts(sale.attempts + 1);
            // With limit 5, a sale stored with 4 attempts becomes 5 and is collected; one with 3
            // becomes 4 and just stays queued.
            if (sale.attempts >= limit)
                reached->append(sale);
        }
        return queue;
    };
    co_await _store->mutateQueue(change);
    if (reached->isEmpty())
        co_return;
    QSet<QString> moved;
    for (const PendingSale &sale : std::as_const(*reached)) {
        // Added to the failed list before it leaves the queue: a stop in between leaves the sale
        // in both places rather than in neither.
        co_await _store->addFailed(sale);
        moved.insert(sale.id);
    }
    co_await _store->removeIds(moved);
}

QCoro::Task<QList<PendingSale>> PosController::failedSales()
{
    const auto keep = shared_from_this();
    co_return co_await _store->loadFailed();
}

QCoro::Task<void> PosController::retryFailedSales()
{
    const auto keep = shared_from_this();
    const QList<PendingSale> failed = co_await _store->loadFailed();
    if (failed.isEmpty())
        co_return;
    QSet<QString> ids;
    for (const PendingSale &sale : failed) {
        // The counter restarts at 0, otherwise a sale that failed at 20 would be back on the
        // failed list after one more miss. Queued first and removed from the failed list
        // afterwards, so an interruption does not lose it.
        co_await _store->enqueue(sale.withAttempts(0));
        ids.insert(sale.id);
    }
    co_await _store->removeFailedIds(ids);
    _pendingCount = int((co_await _store->loadQueue()).size());
    _failedCount = int((co_await _store->loadFailed()).size());
    _oneSalePerRequest = false;
    notifyListeners();
    _startSyncDetached();
}

QCoro::Task<void> PosController::dismissFailedSale(QString id)
{
    const auto keep = shared_from_this();
    QSet<QString> ids;
    ids.insert(id);
    co_await _store->removeFailedIds(ids);
    const QList<PendingSale> failed = co_await _store->loadFailed();
    _failedCount = int(failed.size());
    notifyListeners();
}

} // namespace tamrik
