#pragma once
// The checkout's kitchen-order section, shown only when the seller has the kitchen display module: the order
// type (dine-in, takeaway, delivery) and the table number, taken for dine-in only; its text survives a type switch.
#include <QHash>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamrik {

class CheckoutKitchenSection : public QWidget
{
    Q_OBJECT
public:
    explicit CheckoutKitchenSection(QWidget *parent = nullptr);

    const QString &orderType() const { return _orderType; }
    QString tableText() const;

private:
    void choose(const QString &type);

    QString _orderType = QStringLiteral("dine_in");
    QHash<QString, QPushButton *> _buttons;
    QLabel *_tableLabel = nullptr;
    QLineEdit *_table = nullptr;
};

} // namespace tamrik
