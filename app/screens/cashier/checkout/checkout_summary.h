#pragma once
// The checkout page's summary: subtotal, discount, tax, total, wallet share, paid, change and remaining,
// each row shown only when its figure calls for it. Rows are named sumRow_<row>, their values sumValue_<row>.
#include <QHash>
#include <QWidget>

class QLabel;

namespace tamrik {

struct CheckoutFigures;

class CheckoutSummary : public QWidget
{
public:
    explicit CheckoutSummary(QWidget *parent = nullptr);
    void showFigures(const CheckoutFigures &figures);

private:
    struct Row {
        QWidget *box = nullptr;
        QLabel *label = nullptr;
        QLabel *value = nullptr;
    };
    Row addRow(const QString &name, const QString &colour, bool large = false);
    void set(const QString &name, bool shown, const QString &label, const QString &value);

    QHash<QString, Row> _rows;
};

} // namespace tamrik
