#include "core/request_order.h"

#include <algorithm>

namespace tamrik {

RequestOrder::Place RequestOrder::take()
{
    auto entry = std::make_shared<Entry>();
    if (_turns < _connections && _waiting.empty()) {
        entry->turn = true;
        ++_turns;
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

void RequestOrder::leave(const std::shared_ptr<Entry> &entry)
{
    if (!entry->turn) {
        _waiting.erase(std::find(_waiting.begin(), _waiting.end(), entry));
        return;
    }
    --_turns;
    while (_turns < _connections && !_waiting.empty()) {
        const std::shared_ptr<Entry> next = _waiting.front();
        _waiting.pop_front();
        next->turn = true;
        ++_turns;
        if (std::function<void()> callback = std::exchange(next->onTurn, {}))
            callback();
    }
}

} // namespace tamrik
