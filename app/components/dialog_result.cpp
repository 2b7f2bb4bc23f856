#include "components/dialog_result.h"

#include <QDialog>
#include <QPointer>
#include <coroutine>

namespace tamrik {

namespace {

// Lives as a child of the dialog, so its connections end with the dialog; the flag makes sure the
// awaiting coroutine is resumed once, whichever of finished() and destroyed() comes first.
class Relay : public QObject
{
public:
    using QObject::QObject;
    bool fired = false;
};

struct DialogAwaiter {
    QPointer<QDialog> dialog;
    std::optional<int> result;

    bool await_ready() const noexcept { return dialog.isNull() || !dialog->isVisible(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        auto *relay = new Relay(dialog);
        QObject::connect(dialog, &QDialog::finished, relay, [this, relay, handle](int code) {
            if (relay->fired)
                return;
            relay->fired = true;
            result = code;
            handle.resume();
        });
        QObject::connect(dialog, &QObject::destroyed, relay, [relay, handle] {
            if (relay->fired)
                return;
            relay->fired = true;
            handle.resume();
        });
    }

    std::optional<int> await_resume() { return result; }
};

} // namespace

QCoro::Task<std::optional<int>> dialogFinished(QDialog *dialog)
{
    // A named awaiter: g++ 12 destroys a braced temporary in a co_await twice, and its QPointer with it.
    DialogAwaiter awaiter{dialog, std::nullopt};
    const std::optional<int> result = co_await awaiter;
    co_return result;
}

} // namespace tamrik
