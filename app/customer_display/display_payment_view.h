#pragma once
// The payment screen of the customer display: the amount due and the state of a card payment. The
// cashier side never sends this phase; the screen exists for the message format.
#include "customer_display/display_card_screen.h"

namespace tamrik {

class DisplayText;

class DisplayPaymentView : public DisplayCardScreen
{
public:
    explicit DisplayPaymentView(QWidget *parent = nullptr);
    void setSnapshot(const DisplaySnapshot &snapshot, const display_view::Palette &palette) override;
    // The colour of a payment phase: green approved, red declined or cancelled, else the accent.
    static QColor statusColor(PaymentPhase phase, const display_view::Palette &palette);

private:
    DisplayText *_caption;
    DisplayText *_amount;
    DisplayText *_status;
    DisplayText *_method;
};

} // namespace tamrik
