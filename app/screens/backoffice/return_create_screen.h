#pragma once
// The return of one sale: the lines that can still be returned, a quantity chosen per line (stepped or
// typed), and the confirm button that sends the return. The sale details page pushes it; leaving it
// discards the chosen quantities.
#include "screens/cashier/pos_scope.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tamrik {

class LoadingBody;
class PageTitleBar;
class Spinner;

class ReturnCreateScreen : public QWidget
{
    Q_OBJECT
public:
    ReturnCreateScreen(PosScope scope, QString saleId, QWidget *parent = nullptr);

    // The number shown in the title ("Return from <number>"); the sale's id until one is given.
    void setInvoiceNumber(const QString &invoiceNumber);

    static double _max(const QJsonObject &line);
    static QString _name(const QJsonObject &line);
    // A typed quantity: the trimmed text in C-locale notation, no digit folding; none when it does not
    // read or is not finite.
    static std::optional<double> _parseQty(const QString &text);
    static QString quantityLabel(double quantity);

    // Opens the quantity dialog for the line; a value is clamped to 0…max.
    void _editQty(const QString &lineId, double max);
    // Sends the chosen quantities above 0 in the order the lines were first changed.
    void _submit();

    double quantity(const QString &lineId) const { return _chosen.value(lineId); }
    // The id of each line shown, in the service's order.
    QStringList lineIds() const;
    QToolButton *minusButton(const QString &lineId) const;
    QToolButton *plusButton(const QString &lineId) const;
    QPushButton *quantityButton(const QString &lineId) const;
    QPushButton *confirmButton() const { return _confirm; }
    LoadingBody *body() const { return _body; }
    PageTitleBar *titleBar() const { return _titleBar; }
    bool sending() const { return _sending; }

protected:
    void changeEvent(QEvent *event) override;

private:
    struct LineRow {
        QString lineId;
        double max = 0;
        QLabel *name = nullptr;
        QLabel *available = nullptr;
        QToolButton *minus = nullptr;
        QPushButton *quantity = nullptr;
        QToolButton *plus = nullptr;
    };

    QCoro::Task<void> load();
    QCoro::Task<void> editQty(QString lineId, double max);
    QCoro::Task<void> send(QJsonArray items);
    void buildLines(const QList<QJsonObject> &lines);
    void setQuantity(const QString &lineId, double quantity);
    const LineRow *rowOf(const QString &lineId) const;
    void refreshLine(const LineRow &row);
    void refreshConfirm();
    void relabel();
    QString t(const char16_t *english, const char16_t *arabic) const;

    PosScope _scope;
    QString _saleId;
    QString _invoiceNumber;
    PageTitleBar *_titleBar;
    QWidget *_list;
    QVBoxLayout *_rows;
    LoadingBody *_body;
    QPushButton *_confirm;
    QLabel *_confirmIcon;
    Spinner *_spinner;
    QLabel *_confirmText;
    QList<LineRow> _lines;
    bool _loading = true;
    std::optional<QString> _error;
    // Quantities by line id, and the ids in the order the lines were first changed.
    QHash<QString, double> _chosen;
    QStringList _changeOrder;
    bool _sending = false;
};

} // namespace tamrik
