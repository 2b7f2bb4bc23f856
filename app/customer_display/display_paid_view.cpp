/*
 * Fills the card screen shown after payment with thanks, the amount, the invoice number and a QR
 * code. The constructor stacks all of them in the base class's card, and setSnapshot hides those
 * the snapshot has no value for. The fixed wording is set once, so later snapshots change just its
 * colour.
 */
#include "customer_display/display_paid_view.h"

#include "customer_display/display_pieces.h"
#include "customer_display/display_qr.h"
#include "customer_display/display_status_mark.h"
#include "customer_display/display_text.h"

#include <QVBoxLayout>

namespace tamrik {

using namespace display_view;

DisplayPaidView::DisplayPaidView(QWidget *parent) : DisplayCardScreen(72, 38, QMargins(32, 32, 32, 28), 8, parent)
{
    setObjectName(QStringLiteral("PaidView"));
    _thanks = new DisplayText(QStringLiteral("paidThanks"), displayFont(26, 600), card());
    _thanks->setText(QStringLiteral("شكراً لزيارتكم"));
    _comeBack = new DisplayText(QStringLiteral("paidComeBack"), displayFont(16, 400), card());
    _comeBack->setText(QStringLiteral("نتشرّف بعودتكم دائماً"));
    _amount = new DisplayText(QStringLiteral("paidAmount"), displayFont(24, 500), card());
    _number = new DisplayText(QStringLiteral("paidNumber"), displayFont(13.5, 400), card());
    _qr = new DisplayQr(card());
    _qrCaption = new DisplayText(QStringLiteral("paidQrCaption"), displayFont(12.5, 400), card());
    _qrCaption->setText(QStringLiteral("امسح للفاتورة الإلكترونية"));

    column()->addSpacing(6);
    column()->addWidget(_thanks);
    column()->addWidget(_comeBack);
    column()->addWidget(_amount);
    column()->addWidget(_number);
    column()->addSpacing(6);
    column()->addWidget(_qr, 0, Qt::AlignHCenter);
    column()->addWidget(_qrCaption);
}

void DisplayPaidView::setSnapshot(const DisplaySnapshot &s, const Palette &p)
{
    setCardPalette(p);
    mark()->setMark(DisplayStatusMark::Kind::check, QColor::fromRgba(kStatusGreen));
    _thanks->setColor(p.text);
    _comeBack->setColor(p.muted);
    // A total of 0 or less hides the amount instead of showing a zero.
    _amount->setVisible(s.total > 0);
    _amount->setText(amountText(s.total));
    _amount->setColor(p.text);
    const QString number = s.invoiceNumber.value_or(QString());
    // A missing number and an empty one are treated alike; hiding the widget keeps the bare prefix
    // off the screen.
    _number->setVisible(!number.isEmpty());
    _number->setText(QStringLiteral("فاتورة رقم ") + number);
    _number->setColor(p.faint);
    const QString qr = s.zatcaQr.value_or(QString());
    // The order matters: setText runs only when the code is wanted and has content. If it returns
    // false, the code and its caption are both hidden, so the customer is never asked to scan an
    // absent code.
    const bool showQr = s.showQr && !qr.isEmpty() && _qr->setText(qr, p.line);
    _qr->setVisible(showQr);
    _qrCaption->setVisible(showQr);
    _qrCaption->setColor(p.faint);
    update();
}

} // namespace tamrik
