#pragma once
// What a finished checkout hands back to the checkout page: the receipt, the change and the print job
// that completes later with true when the receipt (or the A4 invoice) printed.
#include "printing/receipt_data.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace tamrik {

namespace detail {
// Holds a print job's outcome and tells waiters when it arrives.
class PrintJobNotifier : public QObject
{
    Q_OBJECT
public:
    std::optional<bool> value;
signals:
    void done();
};
} // namespace detail

// A started print job that a caller may await once; the work runs whether or not anyone awaits it.
class PrintJob
{
public:
    PrintJob() = default;
    explicit PrintJob(QCoro::Task<bool> &&task);

    // Completes with the job's result; false when the job failed or there is none.
    QCoro::Task<bool> result();
    bool isDone() const;

private:
    std::shared_ptr<detail::PrintJobNotifier> _state;
};

struct CheckoutResult {
    ReceiptData receipt;
    bool success = true;
    double changeDue = 0;
    PrintJob printJob;
};

} // namespace tamrik
