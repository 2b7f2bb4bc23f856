#pragma once
// The seller's customers as a table, from the controller's list: it loads nothing and follows the
// controller and the sign-in. Who may add, edit and suspend comes from the role on every build. Searches
// name, phone and e-mail. Pushed by the module hub.
#include "models/customer.h"
#include "screens/cashier/pos_scope.h"

#include <QWidget>

#include <optional>

class QPushButton;

namespace tamrik {

class RecordsTable;

class CustomersScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CustomersScreen(PosScope scope, QWidget *parent = nullptr);

    // Opens the customer form for this customer, or for a new one; the controller reloads and notifies.
    void _editCustomer(std::optional<Customer> customer = std::nullopt);
    // Asks first; a yes removes the customer through the controller, a failure is a toast.
    void _deactivate(const Customer &customer);

    RecordsTable *table() const { return _table; }

private:
    QString t(const char16_t *english, const char16_t *arabic) const;
    std::optional<Customer> customerById(const QString &id) const;
    void apply();

    PosScope _scope;
    RecordsTable *_table;
    QPushButton *_add = nullptr;
    QString _query;
};

} // namespace tamrik
