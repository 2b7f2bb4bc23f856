#pragma once
// The amount field of the cash dialogs (a left-to-right decimal entry that turns Arabic-Indic digits
// into ASCII as the cashier types), how its text reads as a number, and the label-value rows of the figures.
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace tamrik {

// The trimmed text read as a decimal number; none for empty, unreadable or non-finite text.
std::optional<double> readAmount(const QString &text);

// A labelled field added to column: the label above it and, when helper is not empty, the helper line below.
QLineEdit *addAmountField(QVBoxLayout *column, const QString &objectName, const QString &label,
                          const QString &helper = {});

// One figure row: a grey label at the start and a bold value at the end. The value label carries
// valueObjectName and is returned; the row's label is named "<valueObjectName>Label".
QLabel *addFigureRow(QVBoxLayout *column, const QString &valueObjectName, const QString &label, const QString &value,
                     const QString &valueStyle = {});

} // namespace tamrik
