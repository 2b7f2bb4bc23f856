/*
 * Builds labelled amount inputs and read-only figure rows for a column layout, and reads typed
 * amounts back as numbers. Both builders append to the given column, create their widgets under
 * its parent widget and derive the extra object names from the one passed in. Each returns the
 * widget that holds the amount.
 */
#include "screens/cashier/amount_field.h"

#include "core/arabic_digits.h"
#include "core/digit_formatters.h"
#include "screens/cashier/amount_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace tamrik {

// Blank or unreadable text gives no value, so the caller can tell it from a typed 0. " 12" becomes
// 12 and "-5" becomes -5, as the range is left to the caller.
std::optional<double> readAmount(const QString &text)
{
    const QString trimmed = toAsciiDigits(text).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// With objectName "paid", the caption is named "paidLabel" and the helper "paidHelper". The column
// should already sit in a widget, since parentWidget() is null before that and the new widgets
// would start without an owner.
QLineEdit *addAmountField(QVBoxLayout *column, const QString &objectName, const QString &label, const QString &helper)
{
    QWidget *owner = column->parentWidget();
    auto *caption = new QLabel(label, owner);
    caption->setObjectName(objectName + QStringLiteral("Label"));
    caption->setStyleSheet(QStringLiteral("color: #4B5563; font-weight: 600;"));
    column->addWidget(caption);

    auto *field = new QLineEdit(owner);
    field->setObjectName(objectName);
    field->setLayoutDirection(Qt::LeftToRight); // amounts read left to right in both languages
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setMinimumHeight(44);
    field->setAccessibleName(label);
    attachFormatter(field, std::make_shared<WesternDigitsFormatter>(true));
    caption->setBuddy(field);
    column->addWidget(field);

    if (!helper.isEmpty()) {
        auto *line = new QLabel(helper, owner);
        line->setObjectName(objectName + QStringLiteral("Helper"));
        line->setWordWrap(true);
        line->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px;"));
        column->addWidget(line);
    }
    return field;
}

QLabel *addFigureRow(QVBoxLayout *column, const QString &valueObjectName, const QString &label, const QString &value,
                     const QString &valueStyle)
{
    QWidget *owner = column->parentWidget();
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 3, 0, 3);
    auto *name = new QLabel(label, owner);
    name->setObjectName(valueObjectName + QStringLiteral("Label"));
    name->setStyleSheet(QStringLiteral("color: #6B7280;"));
    // The label takes all the spare width, which pushes the value to the row's end.
    row->addWidget(name, 1);
    auto *shown = new AmountLabel(value, owner);
    shown->setObjectName(valueObjectName);
    // valueStyle comes last, so a font-weight in it overrides the bold.
    shown->setStyleSheet(QStringLiteral("font-weight: bold;") + valueStyle);
    // Plain text keeps a value containing tags from being rendered as markup.
    shown->setTextFormat(Qt::PlainText);
    row->addWidget(shown, 0);
    column->addLayout(row);
    return shown;
}

} // namespace tamrik
