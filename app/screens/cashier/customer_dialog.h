#pragma once
// The one form in which a customer of the seller is created or edited. The selling screen's customer tab
// opens it empty; back-office pages may open it with a customer. It saves through the controller and
// closes with the customer the service returned.
#include "models/customer.h"
#include "screens/cashier/pos_scope.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>
#include <QPointer>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace tamrik {

class PosController;

class CustomerDialog : public QDialog
{
    Q_OBJECT
public:
    CustomerDialog(std::shared_ptr<PosController> controller, std::optional<Customer> existing, bool english,
                   QWidget *parent = nullptr);

    // The customer the form closed with; none until a save succeeded.
    const std::optional<Customer> &saved() const { return _saved; }
    bool saving() const { return _saving; }
    // The body a save would send now: "name" and "creditLimit" always, every other key only when its
    // trimmed text is not empty, whether the national-address fields are shown or not.
    QJsonObject _body() const;
    // Save: refuses a blank name in the form; otherwise one request at a time, and the form stays busy
    // until it closes with the result.
    void _save();

private:
    QString t(const char16_t *english, const char16_t *arabic) const;
    QLineEdit *addField(QWidget *parent, const QString &objectName, const QString &label, QWidget **box);
    void setSaving(bool saving);
    void fitContent();
    void setError(const std::optional<QString> &error);
    void finish(const Customer &customer);
    void fail(const QString &text);
    static QCoro::Task<void> runSave(std::shared_ptr<PosController> controller, QPointer<CustomerDialog> self,
                                     std::optional<QString> id, QJsonObject body);

    std::weak_ptr<PosController> _controller;
    std::optional<Customer> _existing;
    bool _english;
    bool _saving = false;
    std::optional<Customer> _saved;

    QScrollArea *_scroll = nullptr;
    QWidget *_content = nullptr;
    QLabel *_error = nullptr;
    QLineEdit *_name = nullptr;
    QLineEdit *_phone = nullptr;
    QLineEdit *_email = nullptr;
    QLineEdit *_credit = nullptr;
    QLineEdit *_taxNumber = nullptr;
    QPlainTextEdit *_address = nullptr;
    QCheckBox *_national = nullptr;
    QWidget *_nationalFields = nullptr;
    QLineEdit *_street = nullptr;
    QLineEdit *_building = nullptr;
    QLineEdit *_secondary = nullptr;
    QLineEdit *_district = nullptr;
    QLineEdit *_city = nullptr;
    QLineEdit *_postal = nullptr;
    QLineEdit *_country = nullptr;
    QPushButton *_saveButton = nullptr;
    QPushButton *_cancelButton = nullptr;
};

// The credit limit as the form first shows it: a whole number keeps one decimal ("0.0", "2500.0").
QString creditLimitText(double limit);

// Shows the form in host's window; completes with the saved customer, or none for Cancel or a tap beside it.
QCoro::Task<std::optional<Customer>> showCustomerDialog(QWidget *host, PosScope scope,
                                                        std::optional<Customer> existing = {});

} // namespace tamrik
