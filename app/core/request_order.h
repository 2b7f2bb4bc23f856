#pragma once
// The requests made on one HTTP client, in the order they were made. Qt sends at most a fixed number of
// them at once (its connections to one host) and keeps the others in its own queue; a request's turn
// comes once fewer than that many made before it are still out, which is when Qt sends it. ApiClient
// starts a request's time-outs at its turn, so a wait in Qt's queue never counts against them, while Qt
// still holds the next requests ready for each connection that comes free.
//
// An office that serves one request at a time may take the waiting ones in any order. Whatever comes for one
// request of a read (the pages of a list, or the requests a caller reads together) tells the others of that
// read that the office is working through them, so their wait for an answer starts again. Nothing heard for
// another read ever stretches a request's wait, nor anything for a request that is a read of its own.
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace tamrik {

class RequestOrder
{
public:
    // 0: a request of its own.
    using Read = unsigned long long;

private:
    struct Entry {
        Read read = 0;
        bool turn = false;
        std::function<void()> onTurn;
        std::function<void()> onReadHeard;
    };

public:
    explicit RequestOrder(int connections) : _connections(connections) {}
    RequestOrder(const RequestOrder &) = delete;
    RequestOrder &operator=(const RequestOrder &) = delete;

    // While held, the requests taken without a read of their own are one read. Let go before the caller waits:
    // what other code sends meanwhile is not of it.
    class Together
    {
    public:
        explicit Together(RequestOrder &order) : _order(order), _before(std::exchange(order._held, order.newRead())) {}
        Together(const Together &) = delete;
        Together &operator=(const Together &) = delete;
        ~Together() { _order._held = _before; }

    private:
        RequestOrder &_order;
        Read _before;
    };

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
        // Runs callback each time another request of the same read that has its turn hears from the server.
        // An empty one drops a callback set before.
        void onReadHeard(std::function<void()> callback) { _entry->onReadHeard = std::move(callback); }
        // This request's answer is coming in: the server is alive for the rest of its read.
        void heard();

    private:
        friend class RequestOrder;
        Place(RequestOrder *order, std::shared_ptr<Entry> entry) : _order(order), _entry(std::move(entry)) {}

        RequestOrder *_order;
        std::shared_ptr<Entry> _entry;
    };

    // The read held by a Together, else 0.
    Read heldRead() const { return _held; }
    // The read a list's pages share: the one held, else a new one.
    Read listRead() { return _held ? _held : newRead(); }
    Place take(Read read);

private:
    Read newRead() { return ++_lastRead; }
    void leave(const std::shared_ptr<Entry> &entry);
    void heard(const std::shared_ptr<Entry> &entry);

    int _connections;
    Read _lastRead = 0;
    Read _held = 0;
    std::deque<std::shared_ptr<Entry>> _out; // places that have their turn and have not left, in order
    std::deque<std::shared_ptr<Entry>> _waiting;
};

} // namespace tamrik
