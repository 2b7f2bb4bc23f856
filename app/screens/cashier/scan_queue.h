#pragma once
// The codes scanned into the selling screen's search field, resolved one after another in the order they
// were scanned. Each Enter hands its code over at once, so the field is ready for the next scan while a
// lookup at the service waits; each code keeps the ticket that was current when it was scanned. The
// catalog pane owns it and gives it the scan's steps.
#include "state/cart_state.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace tamrik {

class ScanQueue : public QObject
{
    Q_OBJECT
public:
    using Resolve = std::function<QCoro::Task<void>(QString code, QPointer<CartState> cart)>;

    ScanQueue(Resolve resolve, QObject *parent);

    void push(const QString &code, CartState *cart);
    // No code is waiting or being resolved.
    bool idle() const { return !_running; }

signals:
    // True when a code starts waiting; false once the last one waiting has been resolved.
    void busyChanged(bool busy);

private:
    struct Entry {
        QString code;
        QPointer<CartState> cart;
    };

    QCoro::Task<void> run();

    Resolve _resolve;
    QList<Entry> _entries;
    bool _running = false;
};

} // namespace tamrik
