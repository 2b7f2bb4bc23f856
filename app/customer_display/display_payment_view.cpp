/*
 * Shows an amount and the state of its payment on a card. The constructor builds the four texts
 * once; each setSnapshot() call refills them, so the first and later snapshots take the same path.
 * The payment phase picks both the mark and the status colour, and a snapshot without a payment
 * counts as awaiting.
 */
#include "customer_display/display_payment_view.h"

#include "customer_display/display_pieces.h"
#include "customer_display/display_status_mark.h"
#include "customer_display/display_text.h"

#include <QVBoxLayout>

namespace tamrik {

using namespace display_view;

DisplayPaymentView::DisplayPaymentView(QWidget *parent)
    : DisplayCardScreen(96, 46, QMargins(32, 32, 32, 32), 10, parent)
{
    setObjectName(QStringLiteral("PaymentView"));
    // The card is the parent of the texts, so Qt deletes them with it; the pointers kept here own
    // nothing.
    _caption = new DisplayText(QStringLiteral("paymentCaption"), displayFont(15, 400), card());
    _caption->setText(QStringLiteral("المبلغ المطلوب"));
    QFont amountFont = displayFont(40, 500);
    amountFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    _amount = new DisplayText(QStringLiteral("paymentAmount"), amountFont, card());
    _status = new DisplayText(QStringLiteral("paymentStatus"), displayFont(19, 600), card());
    // A second line also turns on height-for-width, so the layout gives the status more height
    // when its text wraps.
    _status->setMaxLines(2);
    _method = new DisplayText(QStringLiteral("paymentMethod"), displayFont(13.5, 400), card());

    column()->addSpacing(8);
    column()->addWidget(_caption);
    column()->addWidget(_amount);
    column()->addWidget(_status);
    column()->addWidget(_method);
}

QColor DisplayPaymentView::statusColor(PaymentPhase phase, const Palette &palette)
{
    // Without a default label a compiler can warn about a phase that is added later and not
    // handled here.
    switch (phase) {
    case PaymentPhase::approved:
        return QColor::fromRgba(kStatusGreen);
    case PaymentPhase::declined:
    case PaymentPhase::cancelled:
        return QColor::fromRgba(kStatusRed);
    case PaymentPhase::awaiting:
    case PaymentPhase::processing:
        break;
    }
    return palette.accent;
}

void DisplayPaymentView::setSnapshot(const DisplaySnapshot &s, const Palette &p)
{
    setCardPalette(p);
    const PaymentPhase phase = s.payment ? s.payment->phase : PaymentPhase::awaiting;
    const QColor status = statusColor(phase, p);
    using Kind = DisplayStatusMark::Kind;
    // Groups the phases as statusColor() does, check with green, cross with red, waiting with the
    // accent. A new phase has to be placed in both.
    const Kind kind = phase == PaymentPhase::approved                                       ? Kind::check
                      : phase == PaymentPhase::declined || phase == PaymentPhase::cancelled ? Kind::cross
                                                                                            : Kind::waiting;
    mark()->setMark(kind, status);
    _caption->setColor(p.muted);
    _amount->setText(amountText(s.payment ? s.payment->amount : s.total));
    _amount->setColor(p.text);
    // Tests whether a message is present, not whether it has text: an empty message replaces the
    // waiting text too.
    _status->setText(s.payment && s.payment->message ? *s.payment->message : QStringLiteral("بانتظار الدفع"));
    _status->setColor(status);
    const bool method = s.payment && s.payment->methodLabel;
    // A hidden text takes no room in the column, and clearing it below drops the label of an
    // earlier snapshot.
    _method->setVisible(method);
    _method->setText(method ? *s.payment->methodLabel : QString());
    _method->setColor(p.faint);
    update();
}

} // namespace tamrik
