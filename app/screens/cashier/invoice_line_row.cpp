/*
 * One cart line as a row of widgets that reads from and writes to the same cart. The constructor
 * builds the widgets and fills the three fields; from then on typing goes field to cart, and
 * update() brings the cart's line back into the row, skipping work when nothing changed. The last
 * line drawn is kept in _shown, which both that comparison and the fitting of the notes tag rely
 * on. A press on the row or focus entering one of its fields only emits selectRequested; the
 * selected look comes back through update().
 */
#include "screens/cashier/invoice_line_row.h"

#include "components/ui_text.h"
#include "core/digit_formatters.h"
#include "core/money.h"
#include "core/screen_text.h"
#include "screens/cashier/line_number_text.h"
#include "screens/cashier/pos_colors.h"
#include "state/cart_state.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace tamrik {

// The line is read here but not held by reference: the row keeps its key, and later edits name the
// cart line by that key.
InvoiceLineRow::InvoiceLineRow(CartState *cart, const CartLine &line, QWidget *parent)
    : QFrame(parent), _cart(cart), _key(line.key)
{
    // The key makes the name unique, which update() needs: its style rule selects this one row by
    // object name.
    setObjectName(QStringLiteral("lineRow_") + _key);
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    _name = new QLabel(this);
    _name->setObjectName(QStringLiteral("lineName_") + _key);
    _name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    top->addWidget(_name);
    _manualTag = new QLabel(this);
    _manualTag->setObjectName(QStringLiteral("lineManual_") + _key);
    _manualTag->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 6px; padding: 0 4px;"
                                             " font-size: 11px;")
                                  .arg(cssColor(kManualBlue)));
    top->addWidget(_manualTag);
    top->addStretch(1);
    _amount = new QLabel(this);
    _amount->setObjectName(QStringLiteral("lineAmount_") + _key);
    _amount->setStyleSheet(QStringLiteral("font-weight: bold;"));
    top->addWidget(_amount);
    auto *suffix = new QLabel(currencySuffix(), this);
    suffix->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(cssColor(kSecondaryGrey)));
    top->addWidget(suffix);
    column->addLayout(top);

    auto *fields = new QHBoxLayout;
    fields->setSpacing(4);
    _qtyLabel = makeLabel();
    _qty = makeField(QStringLiteral("lineQty_") + _key, 52);
    _priceLabel = makeLabel();
    _price = makeField(QStringLiteral("linePrice_") + _key, 62);
    _discountLabel = makeLabel();
    _discount = makeField(QStringLiteral("lineDiscount_") + _key, 58);
    fields->addWidget(_qtyLabel);
    fields->addWidget(_qty);
    fields->addSpacing(6);
    fields->addWidget(_priceLabel);
    fields->addWidget(_price);
    fields->addSpacing(6);
    fields->addWidget(_discountLabel);
    fields->addWidget(_discount);
    fields->addStretch(1);
    column->addLayout(fields);

    _notes = new QLabel(this);
    _notes->setObjectName(QStringLiteral("lineNotes_") + _key);
    _notes->setWordWrap(true);
    _notes->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 6px; padding: 1px 6px;"
                                         " font-size: 11px;")
                              .arg(cssColor(kWarningAmber)));
    column->addWidget(_notes, 0, Qt::AlignLeading);

    // Price and discount texts are written only here; update() rewrites the quantity field alone.
    _qty->setText(formatLineNumber(line.quantity));
    _price->setText(formatLineNumber(line.unitPrice));
    _discount->setText(formatLineNumber(line.discount));
    // textEdited, not textChanged: rewriting a field from the cart must not write back into the cart.
    connect(_qty, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Text that gives no number leaves the cart's quantity as it was, so a half-typed entry
        // does not become a quantity of zero. Price and discount below differ: there, such text
        // counts as 0.
        const std::optional<double> value = parseLineNumber(text);
        if (value && _cart)
            _cart->setQuantity(_key, *value);
    });
    connect(_price, &QLineEdit::textEdited, this, [this](const QString &text) {
        // _cart is a guarded pointer that turns null when the cart is destroyed, so a keystroke in
        // a row that outlives its cart does nothing.
        if (_cart)
            _cart->setUnitPrice(_key, parseLineNumber(text).value_or(0));
    });
    connect(_discount, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (_cart)
            _cart->setLineDiscount(_key, parseLineNumber(text).value_or(0));
    });
    // Labels first: update() joins them with the line's name for the accessible names, and the
    // name is still blank at this point.
    relabel();
    update(line, false);
}

QLabel *InvoiceLineRow::makeLabel()
{
    auto *label = new QLabel(this);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(kSecondaryGrey)));
    return label;
}

QLineEdit *InvoiceLineRow::makeField(const QString &objectName, int width)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setFixedWidth(width);
    field->setAlignment(Qt::AlignCenter);
    // Numbers read left to right even when the surrounding layout is Arabic and runs the other
    // way.
    field->setLayoutDirection(Qt::LeftToRight);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    attachFormatter(field, std::make_shared<WesternDigitsFormatter>(true));
    // Lets eventFilter() see the focus arrive, which a line edit does not report by a signal of
    // its own.
    field->installEventFilter(this);
    return field;
}

QLineEdit *InvoiceLineRow::field(Field field) const
{
    switch (field) {
    case Field::quantity:
        return _qty;
    case Field::unitPrice:
        return _price;
    case Field::discountAmount:
        return _discount;
    }
    // Reached only by a value outside the enum; the three real fields return above.
    return nullptr;
}

void InvoiceLineRow::update(const CartLine &line, bool selected)
{
    // Setting a style sheet makes Qt restyle the row, so it happens only when the selection flips.
    // The rule names the row itself because a bare QFrame rule would also colour its labels, which
    // are QFrames too.
    if (selected != _selected) {
        _selected = selected;
        setProperty("selected", selected);
        setStyleSheet(
            QStringLiteral("QFrame#%1 { background: %2; }")
                .arg(objectName(), selected ? cssColor(kSelectedOrange, 0.08) : QStringLiteral("transparent")));
    }
    // The quantity field follows the cart at every redraw; the rest only when the line changed.
    const QString quantity = formatLineNumber(line.quantity);
    // A field being typed in keeps its text, so the caret and a half-written number are not
    // disturbed. Once the focus has gone, the next update() writes the cart's quantity back.
    if (_qty->text() != quantity && !_qty->hasFocus())
        _qty->setText(quantity);
    // Must stay below the selection and quantity steps, which have to run even for an unchanged
    // line. It spares the repeated measuring in fitNotes().
    if (_shown && *_shown == line)
        return;
    _shown = line;
    _name->setText(screenText(line.name));
    nameFields();
    _manualTag->setVisible(!line.product);
    // Three at 4.00 with an effective discount of 1.50 shows 10.50.
    _amount->setText(formatMoney(line.unitPrice * line.quantity - line.effectiveDiscount()));
    _notes->setVisible(!line.notes.isEmpty());
    fitNotes();
}

void InvoiceLineRow::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    fitNotes();
}

// The modifier tag: as wide as its text up to the row's width, wrapped to two lines at most, cut short after.
// A wrapped label under a leading alignment gets one line's height from the layout, so it is sized here,
// measured by the label itself.
void InvoiceLineRow::fitNotes()
{
    // A resize can arrive before the first update(), when there is no line to measure yet; a line
    // without notes has its tag hidden.
    if (!_shown || _shown->notes.isEmpty())
        return;
    // Applies the style sheet now, so the font size, padding and border count in the measurements.
    _notes->ensurePolished();
    // A label measures itself within its own size limits: free the last fit's before measuring again.
    _notes->setMinimumSize(0, 0);
    _notes->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins row = layout()->contentsMargins();
    // The floor of 40 keeps the width usable while the row has not been laid out or is very
    // narrow.
    const int available = std::max(40, width() - row.left() - row.right());
    const auto heightAt = [this](const QString &text, int w) {
        _notes->setText(text);
        return _notes->heightForWidth(w);
    };
    // Two short lines measured by the label itself, so the limit includes its padding and border.
    const int twoLines = heightAt(QStringLiteral("x\nx"), available);
    const QString full = screenText(_shown->notes);
    QString text = full;
    if (heightAt(full, available) > twoLines) {
        qsizetype fits = 0, over = full.size(); // the longest start that fits, with the ellipsis
        // Halves the gap between a length taken as fitting and one known to be too long. With 100
        // characters the first try is 50; if that fits the next is 75, if not 25. It stops when
        // the two are neighbours, and fits is the answer.
        while (over - fits > 1) {
            const qsizetype mid = (fits + over) / 2;
            (heightAt(full.left(mid).trimmed() + QChar(0x2026), available) <= twoLines ? fits : over) = mid;
        }
        text = full.left(fits).trimmed() + QChar(0x2026);
    }
    // Also puts the final text into the label: each measurement above overwrote it with its own
    // trial.
    const int height = heightAt(text, available);
    // The narrowest width that keeps this height. Narrower than its widest word, a label stops wrapping and
    // answers one line's height, so the search starts there.
    const QMargins box = _notes->contentsMargins();
    int widestWord = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widestWord = std::max({widestWord, _notes->fontMetrics().horizontalAdvance(word),
                               _notes->fontMetrics().boundingRect(word).width()});
    // Here narrow is one pixel below the widest word plus the label's margins, and wide always
    // keeps the height. If the word needs more than the available width, the loop does not run and
    // the tag takes the full width.
    int narrow = box.left() + box.right() + 2 * _notes->margin() + widestWord - 1, wide = available;
    while (wide - narrow > 1) {
        const int mid = (narrow + wide) / 2;
        (_notes->heightForWidth(mid) <= height ? wide : narrow) = mid;
    }
    _notes->setFixedSize(wide, height);
}

void InvoiceLineRow::relabel()
{
    _manualTag->setText(uiText(this, QStringLiteral("Manual"), QStringLiteral("يدوي")));
    _qtyLabel->setText(uiText(this, QStringLiteral("Quantity"), QStringLiteral("الكمية")) + QStringLiteral(":"));
    _priceLabel->setText(uiText(this, QStringLiteral("Price"), QStringLiteral("السعر")) + QStringLiteral(":"));
    _discountLabel->setText(uiText(this, QStringLiteral("Discount"), QStringLiteral("الخصم")) + QStringLiteral(":"));
    // Last, because the accessible names are built from the label texts set above.
    nameFields();
}

// "Quantity: Tea": the label beside the field and the line it belongs to.
void InvoiceLineRow::nameFields()
{
    const std::pair<QLabel *, QLineEdit *> fields[] = {
        {_qtyLabel, _qty}, {_priceLabel, _price}, {_discountLabel, _discount}};
    for (const auto &[label, field] : fields)
        field->setAccessibleName(label->text() + QLatin1Char(' ') + _name->text());
}

void InvoiceLineRow::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press ends it here instead of passing it on to the parent widget.
    event->accept();
    emit selectRequested();
}

bool InvoiceLineRow::eventFilter(QObject *watched, QEvent *event)
{
    // A click inside a field is taken by the field and does not reach mousePressEvent(), and Tab
    // involves no click, so focus is the signal for both. The event is passed on, not consumed, so
    // the field still gets its focus.
    if (event->type() == QEvent::FocusIn && (watched == _qty || watched == _price || watched == _discount))
        emit selectRequested();
    return QFrame::eventFilter(watched, event);
}

} // namespace tamrik
