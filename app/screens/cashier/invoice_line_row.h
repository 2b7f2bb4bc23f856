#pragma once
// One cart line in the cart pane: its name (with a "Manual" tag for a line without product), its amount,
// the inline quantity, unit-price and discount fields, and the modifier notes. Every edit goes straight to
// the cart, at every keystroke. The pane keeps one row per line key and updates it in place.
#include "models/cart_line.h"
#include "state/cart_state.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QLineEdit;

namespace tamrik {

class CartState;

class InvoiceLineRow : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected)
public:
    enum class Field { quantity, unitPrice, discountAmount };

    InvoiceLineRow(CartState *cart, const CartLine &line, QWidget *parent = nullptr);

    QString key() const { return _key; }
    // Shows the line as the cart holds it now; the quantity field follows unless it has the focus.
    void update(const CartLine &line, bool selected);
    bool isSelected() const { return _selected; }
    QLineEdit *field(Field field) const;
    void relabel();
    void nameFields();

signals:
    void selectRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitNotes();
    QLineEdit *makeField(const QString &objectName, int width);
    QLabel *makeLabel();

    QPointer<CartState> _cart;
    QString _key;
    bool _selected = false;
    std::optional<CartLine> _shown;
    QLabel *_name;
    QLabel *_manualTag;
    QLabel *_amount;
    QLabel *_notes;
    QLabel *_qtyLabel;
    QLabel *_priceLabel;
    QLabel *_discountLabel;
    QLineEdit *_qty;
    QLineEdit *_price;
    QLineEdit *_discount;
};

} // namespace tamrik
