#pragma once
// The small status pills of the selling screen's header: the sync chip (queued sales, offline) and the
// failed-sales chip. The look of the sync chip is a pure function of the connection and the queue.
#include "components/app_icons.h"

#include <QColor>
#include <QPushButton>

#include <optional>

namespace tamrik {

struct SyncChipLook {
    bool shown = false;
    QRgb color = 0;
    AppIcon icon = AppIcon::CloudSync;
    std::optional<int> count; // no number when none
    bool syncsOnTap = false;
    QString tooltipEnglish, tooltipArabic; // empty: no tooltip
};

// Not shown online with an empty queue; orange online with queued sales; amber offline.
SyncChipLook syncChipLook(bool online, int pendingCount);

// A pill filled with its colour at 12 % and bordered with it at 40 %, its icon and number in the colour.
class StatusChip : public QPushButton
{
    Q_OBJECT
public:
    explicit StatusChip(QWidget *parent = nullptr);
    void setLook(QRgb color, AppIcon icon, std::optional<int> count);
    QColor color() const { return _color; }

private:
    QColor _color;
};

} // namespace tamrik
