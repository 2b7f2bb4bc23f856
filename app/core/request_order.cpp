/*
 * Follows Qt's own queue with two lists: take() puts a request among those out while there is
 * room, else at the back of the waiting ones, and the end of a Place moves the next ones up. The
 * entry is shared between list and Place, so a turn given here shows there at once. A Place keeps
 * a plain pointer to its RequestOrder, which must outlive it.
 */
#include "core/request_order.h"

#include <algorithm>
#include <vector>

namespace tamrik {

RequestOrder::Place RequestOrder::take(Read read)
{
    auto entry = std::make_shared<Entry>();
    entry->read = read;
    if (int(_out.size()) < _connections && _waiting.empty()) {
        entry->turn = true;
        _out.push_back(entry);
    } else {
        _waiting.push_back(entry);
    }
    return Place(this, std::move(entry));
}

void RequestOrder::Place::onTurn(std::function<void()> callback)
{
    if (_entry->turn) {
        if (callback)
            callback();
        return;
    }
    _entry->onTurn = std::move(callback);
}

void RequestOrder::Place::heard()
{
    if (_order)
        _order->heard(_entry);
}

void RequestOrder::heard(const std::shared_ptr<Entry> &entry)
{
    // A request of its own has no kin, and one still waiting cannot have heard from the server.
    if (entry->read == 0 || !entry->turn)
        return;
    // Copied first: a callback may end its request, which changes _out.
    std::vector<std::function<void()>> kin;
    for (const std::shared_ptr<Entry> &other : _out)
        if (other != entry && other->read == entry->read && other->onReadHeard)
            kin.push_back(other->onReadHeard);
    for (const std::function<void()> &callback : kin)
        callback();
}

void RequestOrder::leave(const std::shared_ptr<Entry> &entry)
{
    // A waiting request holds no connection, so its end gives nobody a turn.
    if (!entry->turn) {
        _waiting.erase(std::find(_waiting.begin(), _waiting.end(), entry));
        return;
    }
    _out.erase(std::find(_out.begin(), _out.end(), entry));
    // With 2 connections, A and B out and C waiting, the end of A leaves one out, so C gets its
    // turn.
    while (int(_out.size()) < _connections && !_waiting.empty()) {
        const std::shared_ptr<Entry> next = _waiting.front();
        _waiting.pop_front();
        next->turn = true;
        _out.push_back(next);
        // Runs last, when the lists already show the turn, and is taken out of the entry first, so
        // it runs once at most.
        if (std::function<void()> callback = std::exchange(next->onTurn, {}))
            callback();
    }
}

} // namespace tamrik
