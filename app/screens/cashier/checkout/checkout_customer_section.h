#pragma once
// The top row of the checkout form: the customer drop-down ("Cash customer" first) and, with two or more
// branches, the branch drop-down. Choosing a customer sets it on the cart and looks up its wallet; the
// answer applies only while the cart's customer is still that customer.
#include "models/customer.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;

namespace tamrik {

class CartState;
class PosController;

class CheckoutCustomerSection : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBranchWidth = 170;

    CheckoutCustomerSection(PosController &controller, CartState &cart, QWidget *parent = nullptr);

    const std::optional<Customer> &customer() const { return _customer; }
    const std::optional<QString> &warehouseId() const { return _warehouseId; }

signals:
    void customerChosen();

private:
    void choose(int index);

    PosController &_controller;
    QPointer<CartState> _cart;
    QList<Customer> _customers; // the drop-down's items after "Cash customer"
    std::optional<Customer> _customer;
    std::optional<QString> _warehouseId;
    QComboBox *_customerCombo = nullptr;
    QComboBox *_branchCombo = nullptr;
};

} // namespace tamrik
