/*
 * Drains scanned codes through one coroutine at a time: push starts it only when none is running,
 * so a code added during a lookup is picked up by the loop already going.
 */
#include "screens/cashier/scan_queue.h"

#include "core/detached_task.h"

namespace tamrik {

namespace {

const QString kArea = QStringLiteral("[pos]");

} // namespace

ScanQueue::ScanQueue(Resolve resolve, QObject *parent) : QObject(parent), _resolve(std::move(resolve)) {}

void ScanQueue::push(const QString &code, CartState *cart)
{
    _entries.append({code, cart});
    if (_running)
        return;
    _running = true;
    emit busyChanged(true);
    startDetached(run(), kArea);
}

QCoro::Task<void> ScanQueue::run()
{
    // The queue may be deleted while a lookup is suspended, so the loop reaches its members only
    // through this pointer.
    QPointer<ScanQueue> self(this);
    while (self && !self->_entries.isEmpty()) {
        const Entry next = self->_entries.takeFirst();
        // One code that fails must not stop the codes scanned after it.
        try {
            co_await self->_resolve(next.code, next.cart);
        } catch (...) {
            logDetachedFailure(kArea, std::current_exception());
        }
    }
    if (!self)
        co_return;
    self->_running = false;
    emit self->busyChanged(false);
}

} // namespace tamrik
