#pragma once
// The payment terminal seam of the customer display. Nothing charges through it yet: the only provider is
// the mock, which never reports an outcome, so the display never enters its payment phase.
#include <QObject>
#include <QString>

namespace tamrik {

struct PaymentOutcome {
    bool approved = false;
    QString message;
};

class PaymentProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QString id() const = 0;
    virtual void dispose() = 0;

signals:
    void outcome(const tamrik::PaymentOutcome &outcome);
};

} // namespace tamrik
