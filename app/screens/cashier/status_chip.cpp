/*
 * Chooses how the sync chip looks and paints header pills in a given colour.
 */
#include "screens/cashier/status_chip.h"

#include "screens/cashier/pos_colors.h"

namespace tamrik {

SyncChipLook syncChipLook(bool online, int pendingCount)
{
    SyncChipLook look;
    // A count of zero or below means an empty queue.
    if (online && pendingCount <= 0)
        return look;
    look.shown = true;
    look.color = online ? kSelectedOrange : kWarningAmber;
    look.icon = online ? AppIcon::CloudSync : AppIcon::CloudOff;
    // The queue sets number and tap, the connection sets colour and icon. Online with 3 queued
    // gives an orange 3 that syncs on tap; offline with 3 gives an amber 3 that also does; offline
    // with none gives amber without a number or tap action.
    if (pendingCount > 0) {
        look.count = pendingCount;
        look.syncsOnTap = true;
        look.tooltipEnglish = QStringLiteral("Invoices pending sync — tap to sync now");
        look.tooltipArabic = QStringLiteral("فواتير معلّقة بانتظار المزامنة — اضغط للمزامنة الآن");
    } else {
        look.tooltipEnglish =
            QStringLiteral("Offline — selling still works; invoices sync when the connection returns");
        look.tooltipArabic = QStringLiteral("غير متصل — البيع يعمل، والفواتير تُزامَن عند عودة الاتصال");
    }
    return look;
}

StatusChip::StatusChip(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus); // a tap keeps the scanner's field focused
    setIconSize(QSize(16, 16));
}

void StatusChip::setLook(QRgb color, AppIcon icon, std::optional<int> count)
{
    _color = QColor(color);
    setIcon(appIcon(icon, _color, 16));
    // No count clears the number left by an earlier look; a count of 0 would show as "0".
    setText(count ? QString::number(*count) : QString());
    setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 12px;"
                                 " color: %3; font-weight: bold; padding: 3px 10px; }")
                      .arg(cssColor(color, 0.12), cssColor(color, 0.40), cssColor(color)));
}

} // namespace tamrik
