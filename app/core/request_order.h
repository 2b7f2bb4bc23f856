#pragma once
// The requests made on one HTTP client, in the order they were made. Qt sends at most a fixed number of
// them at once (its connections to one host) and keeps the others in its own queue; a request's turn
// comes once fewer than that many made before it are still out, which is when Qt sends it. ApiClient
// starts a request's time-outs at its turn, so a wait in Qt's queue never counts against them, while Qt
// still holds the next requests ready for each connection that comes free.
//
// A server that serves one request at a time answers the sixth of six sent together only after the five
// before it: each answer that comes for an earlier request tells the later ones that the server is
// working through them, so their wait for an answer starts again from there.
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace tamrik {

class RequestOrder
{
    struct Entry {
        bool turn = false;
        std::function<void()> onTurn;
        std::function<void()> onEarlierHeard;
    };

public:
    explicit RequestOrder(int connections) : _connections(connections) {}
    RequestOrder(const RequestOrder &) = delete;
    RequestOrder &operator=(const RequestOrder &) = delete;

    // Held from before the request is made until it has ended; its end lets the next one have its turn.
    class Place
    {
    public:
        Place(Place &&other) noexcept : _order(std::exchange(other._order, nullptr)), _entry(std::move(other._entry)) {}
        Place(const Place &) = delete;
        Place &operator=(const Place &) = delete;
        Place &operator=(Place &&) = delete;
        ~Place()
        {
            if (_order)
                _order->leave(_entry);
        }

        bool hasTurn() const { return _entry->turn; }
        // Runs callback at the turn: at once when it has come. An empty one drops a callback set before.
        void onTurn(std::function<void()> callback);
        // Runs callback each time a request that had its turn before this one hears from the server.
        // An empty one drops a callback set before.
        void onEarlierHeard(std::function<void()> callback) { _entry->onEarlierHeard = std::move(callback); }
        // This request's answer is coming in: the later ones' servers are alive.
        void heard();

    private:
        friend class RequestOrder;
        Place(RequestOrder *order, std::shared_ptr<Entry> entry) : _order(order), _entry(std::move(entry)) {}

        RequestOrder *_order;
        std::shared_ptr<Entry> _entry;
    };

    Place take();

private:
    void leave(const std::shared_ptr<Entry> &entry);
    void heard(const std::shared_ptr<Entry> &entry);

    int _connections;
    std::deque<std::shared_ptr<Entry>> _out; // places that have their turn and have not left, in order
    std::deque<std::shared_ptr<Entry>> _waiting;
};

} // namespace tamrik
