#pragma once
// The paid screen of the customer display: the thank-you card with the amount, the invoice number and the
// e-invoice QR code.
#include "customer_display/display_card_screen.h"

namespace tamrik {

class DisplayQr;
class DisplayText;

class DisplayPaidView : public DisplayCardScreen
{
public:
    explicit DisplayPaidView(QWidget *parent = nullptr);
    void setSnapshot(const DisplaySnapshot &snapshot, const display_view::Palette &palette) override;
    DisplayQr *qr() const { return _qr; }

private:
    DisplayText *_thanks;
    DisplayText *_comeBack;
    DisplayText *_amount;
    DisplayText *_number;
    DisplayQr *_qr;
    DisplayText *_qrCaption;
};

} // namespace tamrik
