#pragma once
// A one-line label for an amount with the riyal suffix ("550.00 ر.س"). A plain QLabel takes its direction
// from the text's first strong letter, so the Arabic suffix would turn the amount around in English;
// this one lays its text out in the widget's own direction.
#include <QLabel>

namespace tamrik {

class AmountLabel : public QLabel
{
public:
    explicit AmountLabel(const QString &text = {}, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tamrik
