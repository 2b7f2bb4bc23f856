#pragma once
// Input formatters that turn Arabic-Indic and Persian digits into ASCII as the cashier types.
// AsciiDigitsFormatter leaves every other character alone (sign-in and other text fields);
// WesternDigitsFormatter keeps only digits and, when allowed, the first decimal point (amounts, quantities).
// Attach either to a QLineEdit with attachFormatter().
#include "core/text_editing_value.h"

#include <memory>

class QLineEdit;

namespace tamrik {

class TextInputFormatter
{
public:
    virtual ~TextInputFormatter() = default;
    virtual TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                              const TextEditingValue &newValue) const = 0;
};

class AsciiDigitsFormatter final : public TextInputFormatter
{
public:
    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override;
};

class WesternDigitsFormatter final : public TextInputFormatter
{
public:
    explicit WesternDigitsFormatter(bool allowDecimal = false) : allowDecimal(allowDecimal) {}
    TextEditingValue formatEditUpdate(const TextEditingValue &oldValue,
                                      const TextEditingValue &newValue) const override;

    const bool allowDecimal;
};

// Installs the formatter on the field as its validator (owned by the field), so typed, pasted and
// programmatically set text all pass through it. Replaces any validator the field had.
void attachFormatter(QLineEdit *field, std::shared_ptr<const TextInputFormatter> formatter);

} // namespace tamrik
