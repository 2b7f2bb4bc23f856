#pragma once
// The paid screen of the customer display: the thank-you card with the amount, the invoice number and the
// e-invoice QR code.
#include "customer_display/display_screen.h"

namespace tamrik {

class DisplayCard;
class DisplayQr;
class DisplayStatusMark;
class DisplayText;

class DisplayPaidView : public DisplayScreen
{
public:
    explicit DisplayPaidView(QWidget *parent = nullptr);
    void setSnapshot(const DisplaySnapshot &snapshot, const display_view::Palette &palette) override;
    DisplayQr *qr() const { return _qr; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _bg;
    DisplayCard *_card;
    DisplayStatusMark *_mark;
    DisplayText *_thanks;
    DisplayText *_comeBack;
    DisplayText *_amount;
    DisplayText *_number;
    DisplayQr *_qr;
    DisplayText *_qrCaption;
};

} // namespace tamrik
