#pragma once
// Runs print jobs one after another in the order they were asked for. A job that fails does not stop
// the ones behind it; each caller gets its own job's outcome. Used by the PrinterManager and by the
// Bluetooth backends' class-wide send chains.
#include <QCoroTask>
#include <QObject>

#include <deque>
#include <exception>
#include <functional>
#include <memory>

namespace tamrik {

class JobSlot : public QObject
{
    Q_OBJECT
public:
    bool finished = false;
    bool value = false;
    std::exception_ptr error;
    void finish()
    {
        finished = true;
        emit done();
    }

signals:
    void done();
};

class SerialChain
{
public:
    using Job = std::function<QCoro::Task<bool>()>;

    // Completes with the job's flag, or rethrows its failure, once every earlier job has ended.
    QCoro::Task<bool> enqueue(Job job);
    // Jobs waiting behind the running one.
    int waiting() const { return int(_queue.size()); }
    bool busy() const { return _running; }

private:
    struct Entry {
        Job job;
        std::shared_ptr<JobSlot> slot;
    };
    QCoro::Task<> _drain();

    std::deque<Entry> _queue;
    bool _running = false;
};

} // namespace tamrik
