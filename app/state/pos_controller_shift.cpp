// Shifts: the current one, opening (also offline), reconciling an offline shift, closing, and what the
// queued sales put into the drawer.
#include "state/pos_controller.h"

#include "core/api_exception.h"
#include "core/detached_task.h"
#include "core/local_store.h"
#include "core/network_exception.h"
#include "l10n/app_localizations.h"
#include "services/shift_service.h"

#include <algorithm>

namespace tamrik {

namespace {

// The text form of a failure that reaches the cashier: the service client's exceptions are their message.
QString failureText(const std::exception_ptr &error)
{
    // Rethrowing is the way to get at the type behind an exception pointer. The pointer must not
    // be null, so call this from a handler with the current exception.
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        return e.message();
    } catch (const NetworkException &e) {
        return e.message();
    } catch (...) {
        return exceptionText(std::current_exception());
    }
}

} // namespace

// Takes over the service's view of the shift, with one exception: a shift opened offline is
// unknown to the service, so its answer of "none" must not erase it. Any failure leaves the
// present shift as it was.
QCoro::Task<void> PosController::loadShift()
{
    const auto keep = shared_from_this();
    if (isDisposed())
        co_return;
    try {
        const std::optional<PosShift> current = co_await _shifts->current();
        if (current || !_shift || !_shift->offline) {
            _shift = current;
            // The store keeps a copy only of a shift opened offline, so it is cleared once the
            // service's answer counts.
            co_await _store->saveShift(std::nullopt);
        }
        notifyListeners();
    } catch (...) {
    }
}

// An empty result means the shift was opened, online or offline, or that another shift action was
// already running; a text is the reason for a refusal.
QCoro::Task<std::optional<QString>> PosController::openShift(double openingFloat)
{
    const auto keep = shared_from_this();
    if (_shiftBusy)
        co_return std::nullopt;
    // Set before the first suspension, so a second tap can't slip past the check above.
    _shiftBusy = true;
    notifyListeners();

    std::optional<QString> result;
    bool offline = false;
    try {
        const PosShift opened = co_await _shifts->open(openingFloat);
        _shift = opened;
        co_await _store->saveShift(std::nullopt);
    } catch (const NetworkException &) {
        offline = true;
    } catch (...) {
        result = failureText(std::current_exception());
    }
    if (offline) {
        // The id is made up locally and stands until reconciling swaps it for the service's.
        PosShift local = PosShift::localOpen(_newUuid(), openingFloat);
        local.openedAt = _now();
        try {
            // Saved before it becomes the current shift: if the write fails, no shift is open, the
            // busy flag is released and the error goes to the caller.
            co_await _store->saveShift(local);
        } catch (...) {
            _shiftBusy = false;
            notifyListeners();
            throw;
        }
        _shift = local;
        _online = false;
    }
    _shiftBusy = false;
    notifyListeners();
    co_return result;
}

// Moves queued sales to another shift. Sales with no shift or a different one are left alone, so
// running it twice does no harm.
QCoro::Task<void> PosController::_repointQueuedSales(QString fromShiftId, QString toShiftId)
{
    LocalStore::QueueChange change = [fromShiftId, toShiftId](QList<PendingSale> queue) {
        for (PendingSale &sale : queue) {
            if (sale.shiftId && *sale.shiftId == fromShiftId)
                sale = sale.withShiftId(toShiftId);
        }
        return queue;
    };
    co_await _store->mutateQueue(change);
}

// Turns an offline shift into one the service knows. It reports nothing; callers see the outcome
// in whether the current shift is still marked offline.
QCoro::Task<void> PosController::_reconcileShift()
{
    const auto keep = shared_from_this();
    if (!_shift || !_shift->offline || _reconciling || isDisposed())
        co_return;
    _reconciling = true;
    // A copy, because the current shift may change during the awaits below.
    const PosShift offline = *_shift;
    bool refused = false;
    try {
        const PosShift opened = co_await _shifts->open(offline.openingFloat);
        // The queue is moved before the offline shift is let go. If this step fails, the shift
        // stays offline and the next run can try again, adopting the shift already opened if the
        // service refuses another.
        co_await _repointQueuedSales(offline.id, opened.id);
        _shift = opened;
        co_await _store->saveShift(std::nullopt);
        notifyListeners();
    } catch (const ApiException &) {
        refused = true;
    } catch (...) {
        // No network: the offline shift stays and is tried again later.
    }
    if (refused) {
        // The service may already hold an open shift for this cashier: adopt it.
        try {
            const std::optional<PosShift> current = co_await _shifts->current();
            if (current) {
                co_await _repointQueuedSales(offline.id, current->id);
                _shift = current;
                co_await _store->saveShift(std::nullopt);
                notifyListeners();
            }
        } catch (...) {
        }
    }
    // Reached on every path, since both try blocks swallow their errors; otherwise no later
    // attempt would run.
    _reconciling = false;
}

// Closes only when the service knows the shift and the queue is empty. Success and a busy
// controller both return an empty result; a text tells why the shift stayed open.
QCoro::Task<std::optional<QString>> PosController::closeShift(double countedCash)
{
    const auto keep = shared_from_this();
    if (!_shift)
        co_return globalText(QStringLiteral("No open shift"), QStringLiteral("لا توجد وردية مفتوحة"));
    if (_shiftBusy)
        co_return std::nullopt;
    _shiftBusy = true;
    notifyListeners();

    std::optional<QString> result;
    try {
        bool proceed = true;
        if (_shift && _shift->offline) {
            co_await _reconcileShift();
            // Checked again because reconciling may have failed silently, and the service can't
            // close a shift by a local id.
            if (!_shift || _shift->offline) {
                result =
                    globalText(QStringLiteral("Can't close a shift opened offline — reconnect to the internet first"),
                               QStringLiteral("يتعذّر إغلاق وردية فُتحت دون اتصال — أعد الاتصال بالإنترنت أولاً"));
                proceed = false;
            } else {
                co_await _syncNow();
            }
        }
        if (proceed) {
            co_await _syncNow();
            // One unsynced sale is enough to keep the shift open, as closing would leave it out of
            // the shift's totals.
            if (_pendingCount > 0) {
                result =
                    QStringLiteral("يتعذّر إغلاق الوردية: توجد %1 مبيعات غير مُزامنة. تأكد من الاتصال وأعد المحاولة.")
                        .arg(_pendingCount);
            } else {
                co_await _shifts->close(_shift->id, countedCash);
                // Cleared only after the service accepted the closing, so a failure leaves the
                // shift open here too.
                _shift.reset();
                co_await _store->saveShift(std::nullopt);
            }
        }
    } catch (const NetworkException &) {
        result = globalText(QStringLiteral("Can't close the shift offline — reconnect to the internet"),
                            QStringLiteral("يتعذّر إغلاق الوردية دون اتصال — أعد الاتصال بالإنترنت"));
    } catch (...) {
        result = failureText(std::current_exception());
    }
    _shiftBusy = false;
    notifyListeners();
    co_return result;
}

// Adds up the cash that queued sales put into the drawer. An unreadable queue gives an empty
// result.
QCoro::Task<OfflineDrawer> PosController::pendingOfflineDrawer()
{
    const auto keep = shared_from_this();
    OfflineDrawer drawer;
    QList<PendingSale> queue;
    try {
        queue = co_await _store->loadQueue();
    } catch (...) {
        co_return drawer;
    }
    for (const PendingSale &sale : std::as_const(queue)) {
        // Counts every sale, card and credit included, although only cash and mixed ones add
        // money.
        drawer.count += 1;
        const QString method = sale.payload.value(QStringLiteral("paymentMethod")).toString();
        if (method == QStringLiteral("cash")) {
            // A missing amount means the full total was paid. Otherwise the smaller one counts,
            // since change goes back: 200 handed over for 115 adds 115, and 50 paid of 115 adds
            // 50.
            const QJsonValue paid = sale.payload.value(QStringLiteral("paidAmount"));
            if (paid.isUndefined() || paid.isNull())
                drawer.cash += sale.totalAmount;
            else if (!paid.isDouble())
                co_return drawer; // a malformed amount ends the walk
            else
                drawer.cash += std::min(paid.toDouble(), sale.totalAmount);
        } else if (method == QStringLiteral("mixed")) {
            // Only the cash part goes into the drawer: 50 cash and 25 card adds 50.
            const QJsonValue cash = sale.payload.value(QStringLiteral("cashAmount"));
            if (cash.isUndefined() || cash.isNull())
                continue;
            if (!cash.isDouble())
                co_return drawer;
            drawer.cash += cash.toDouble();
        }
    }
    co_return drawer;
}

} // namespace tamrik
