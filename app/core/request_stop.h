#pragma once
// Ends the requests made with it that are still out, when what they would bring is no longer wanted (the
// pages of a list asked for ahead, once an earlier page failed): each ends at once as cancelled, and one
// made after the stop is not sent. Held by whoever made the requests, for as long as they run.
#include <QObject>

#include <utility>

namespace tamrik {

class RequestStop : public QObject
{
    Q_OBJECT
public:
    void stop()
    {
        if (!std::exchange(_stopped, true))
            emit stopped();
    }
    bool isStopped() const { return _stopped; }

signals:
    void stopped();

private:
    bool _stopped = false;
};

} // namespace tamrik
