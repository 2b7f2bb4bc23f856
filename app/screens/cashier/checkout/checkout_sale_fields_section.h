#pragma once
// The seller's custom sale fields on the checkout form, one input per field in list order (saleField_<key>):
// auto-filled with the cashier's name (read only), a drop-down, a number, two lines of text or one line.
#include "screens/cashier/checkout/checkout_sale_values.h"

#include <QWidget>

namespace tamrik {

class CheckoutSaleFieldsSection : public QWidget
{
public:
    CheckoutSaleFieldsSection(QList<SaleField> fields, const QString &cashierName, QWidget *parent = nullptr);

    const CheckoutSaleValues &values() const { return _values; }

private:
    QWidget *input(const SaleField &field);

    CheckoutSaleValues _values;
};

} // namespace tamrik
