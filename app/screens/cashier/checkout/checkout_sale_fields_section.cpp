/*
 * Builds a labelled input for each sale field and keeps the values object in step with what is
 * typed or picked. The constructor hands the field list to that object first, then walks the
 * object's own list and asks input() for a widget per field. Editable widgets write back through
 * their change signals under the field's key, so values() is current without reading any widget.
 */
#include "screens/cashier/checkout/checkout_sale_fields_section.h"

#include "components/ui_text.h"
#include "core/digit_formatters.h"
#include "screens/cashier/checkout/checkout_drop_down_style.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tamrik {

namespace {
// Bare declarations, which line and text edits take as they are; the combo box wraps them in a
// selector because the rules for its list follow in the same sheet.
const char kFieldStyle[] = "background: white; border: 1px solid #D1D5DB; border-radius: 10px; padding: 6px 10px;";
constexpr int kTextareaLines = 2;
} // namespace

CheckoutSaleFieldsSection::CheckoutSaleFieldsSection(QList<SaleField> fields, const QString &cashierName,
                                                     QWidget *parent)
    : QWidget(parent), _values(std::move(fields), cashierName)
{
    setObjectName(QStringLiteral("saleFields"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const SaleField &field : _values.fields()) {
        auto *label = new QLabel(field.label + (field.required ? QStringLiteral(" *") : QString()), this);
        label->setStyleSheet(QStringLiteral("color: #374151; font-size: 13px;"));
        column->addWidget(label);
        QWidget *edit = input(field);
        label->setBuddy(edit); // names the field for screen readers
        column->addWidget(edit);
        if (CheckoutSaleValues::fillsInUser(field)) {
            auto *note = new QLabel(uiText(this, QStringLiteral("Auto-filled with the username"),
                                           QStringLiteral("يُعبّأ تلقائيًا باسم المستخدم")),
                                    this);
            note->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px;"));
            column->addWidget(note);
        }
    }
}

QWidget *CheckoutSaleFieldsSection::input(const SaleField &field)
{
    const QString name = QStringLiteral("saleField_") + field.key;
    const QString key = field.key;
    // Tested before the type, so an auto-filled field becomes a disabled line edit even if its
    // type is "select" or "textarea". No change signal is connected: the value stays the name
    // stored at construction.
    if (CheckoutSaleValues::fillsInUser(field)) {
        auto *edit = new QLineEdit(_values.value(key), this);
        edit->setObjectName(name);
        edit->setEnabled(false);
        edit->setStyleSheet(QLatin1String(kFieldStyle));
        return edit;
    }
    if (field.type == QStringLiteral("select")) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(name);
        combo->setStyleSheet(QStringLiteral("QComboBox { %1 }").arg(QLatin1String(kFieldStyle)) +
                             QLatin1String(kDropDownListStyle));
        combo->addItems(field.options);
        // addItems() makes the first entry current, which would show an option while the stored
        // value is still empty.
        combo->setCurrentIndex(-1); // nothing chosen until the cashier picks
        // activated comes only from the user's own pick, so moving the index in code would not
        // store a value.
        connect(combo, &QComboBox::activated, this, [this, key, combo](int index) {
            if (index >= 0)
                _values.set(key, combo->itemText(index));
        });
        return combo;
    }
    if (field.type == QStringLiteral("textarea")) {
        auto *edit = new QPlainTextEdit(_values.value(key), this);
        edit->setObjectName(name);
        edit->setStyleSheet(QLatin1String(kFieldStyle));
        const int line = QFontMetrics(edit->font()).lineSpacing();
        // The extra 24 pixels leave room for padding and border: a line spacing of 17 gives 2 * 17
        // + 24 = 58.
        edit->setFixedHeight(kTextareaLines * line + 24);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, key, edit] { _values.set(key, edit->toPlainText()); });
        return edit;
    }
    // Numbers and any type not named above end here, so an unknown type still gets a plain line of
    // text.
    auto *edit = new QLineEdit(_values.value(key), this);
    edit->setObjectName(name);
    edit->setStyleSheet(QLatin1String(kFieldStyle));
    if (field.type == QStringLiteral("number")) {
        edit->setLayoutDirection(Qt::LeftToRight);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        attachFormatter(edit, std::make_shared<WesternDigitsFormatter>(true));
    }
    connect(edit, &QLineEdit::textChanged, this, [this, key](const QString &text) { _values.set(key, text); });
    return edit;
}

} // namespace tamrik
