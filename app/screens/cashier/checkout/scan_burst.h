#pragma once
// Tells a barcode scanner's keys from a person's in one field: a scanner types a run of characters only a
// few milliseconds apart and ends it with Enter just as fast, which a person never does. The field keeps the
// characters as they come; the Enter that ends such a run is swallowed and the owner told.
#include "core/clock.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class QLineEdit;

namespace tamrik {

// The longest gap between two keys of a scan; a person's quickest typing leaves more.
constexpr qint64 kScanKeyGapMs = 35;
// The shortest run of characters counted as a scan.
constexpr int kScanMinLength = 4;

class ScanBurst : public QObject
{
public:
    struct Hooks {
        std::function<void()> runStarted; // before the first character of a run reaches the field
        std::function<void()> scanned;    // a run ended by Enter at scanner speed; that Enter goes nowhere
    };

    ScanBurst(QLineEdit *field, const Clock &clock, Hooks hooks);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const Clock &_clock;
    Hooks _hooks;
    QDateTime _lastKey;
    int _run = 0;
};

} // namespace tamrik
