/*
 * Filters the key presses of one field and counts the characters that follow each other at scanner
 * speed. Everything passes on to the field except the Enter that ends a long enough run.
 */
#include "screens/cashier/checkout/scan_burst.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tamrik {

// The clock is kept by reference, so it must outlive the field, which owns this filter.
ScanBurst::ScanBurst(QLineEdit *field, const Clock &clock, Hooks hooks)
    : QObject(field), _clock(clock), _hooks(std::move(hooks))
{
    field->installEventFilter(this);
}

bool ScanBurst::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QDateTime now = _clock.now();
    const bool quick = _lastKey.isValid() && _lastKey.msecsTo(now) <= kScanKeyGapMs;
    _lastKey = now;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // The Enter must be quick too: four characters 10 ms apart and an Enter 200 ms later are
        // no scan.
        const bool scan = quick && _run >= kScanMinLength;
        _run = 0;
        if (scan && _hooks.scanned)
            _hooks.scanned();
        return scan;
    }
    const QString text = key->text();
    if (text.isEmpty() || !text.front().isPrint()) {
        _run = 0; // an editing or moving key ends a run
        return false;
    }
    // A slow character begins a new run and counts as its first.
    if (!quick || _run == 0) {
        _run = 0;
        if (_hooks.runStarted)
            _hooks.runStarted();
    }
    ++_run;
    return false;
}

} // namespace tamrik
