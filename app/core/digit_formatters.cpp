/*
 * Rewrites a field's text while it is edited, by running a formatter inside the validator hook of
 * QLineEdit. Each edit goes through validate(), which builds the old and new values, calls the
 * formatter and writes a changed result back into the field's text and cursor. The formatters keep
 * no state between edits, so one can serve several fields.
 */
#include "core/digit_formatters.h"

#include "core/arabic_digits.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace tamrik {

namespace {

// QLineEdit offers no "old value" hook, but it applies a validator's rewrite of the text and cursor, which is
// all these formatters need: the field's previous text is kept here only to hand over as the old value.
class FormatterValidator final : public QValidator
{
public:
    FormatterValidator(std::shared_ptr<const TextInputFormatter> formatter, QLineEdit *field)
        : QValidator(field), _formatter(std::move(formatter)), _field(field)
    {
    }

    State validate(QString &input, int &pos) const override
    {
        const TextEditingValue oldValue{_field->text(), TextSelection::collapsed(_field->cursorPosition()), {}};
        const TextEditingValue result =
            _formatter->formatEditUpdate(oldValue, TextEditingValue{input, TextSelection::collapsed(pos), {}});
        // When the text is unchanged, input and pos stay as they are, even if the formatter
        // returned another selection. Otherwise the cursor is forced into the new text, so an
        // offset of -1 becomes 0.
        if (result.text != input) {
            input = result.text;
            pos = std::clamp(result.selection.extentOffset, 0, int(input.size()));
        }
        // No text is refused, not even an empty one: unwanted characters are removed by the
        // rewrite above, not by rejecting the edit.
        return Acceptable;
    }

private:
    std::shared_ptr<const TextInputFormatter> _formatter;
    QLineEdit *_field;
};

} // namespace

TextEditingValue AsciiDigitsFormatter::formatEditUpdate(const TextEditingValue &,
                                                        const TextEditingValue &newValue) const
{
    const QString converted = toAsciiDigits(newValue.text);
    if (converted == newValue.text)
        return newValue;
    const int len = int(converted.size());
    // Offsets are only capped at the new length, so a negative one, meaning no selection, stays
    // negative. The composing range is dropped because it referred to the old text.
    return {converted,
            {std::min(newValue.selection.baseOffset, len), std::min(newValue.selection.extentOffset, len)},
            TextRange::empty()};
}

TextEditingValue WesternDigitsFormatter::formatEditUpdate(const TextEditingValue &,
                                                          const TextEditingValue &newValue) const
{
    const QString converted = toAsciiDigits(newValue.text);
    QString kept;
    kept.reserve(converted.size());
    // With allowDecimal "1.2.3" becomes "1.23", the later point being dropped; without it the
    // result is "123".
    bool pointSeen = false;
    for (const QChar c : converted) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            kept.append(c);
        } else if (allowDecimal && c == QLatin1Char('.') && !pointSeen) {
            kept.append(c);
            pointSeen = true;
        }
    }
    if (kept == newValue.text)
        return newValue;
    const int len = int(kept.size());
    // A missing cursor goes to the end, and one past the end is pulled back: "12a" with the cursor
    // at 3 gives "12" with the cursor at 2.
    const int base = newValue.selection.baseOffset;
    const int cursor = base < 0 ? len : std::min(base, len);
    return {kept, TextSelection::collapsed(cursor), TextRange::empty()};
}

void attachFormatter(QLineEdit *field, std::shared_ptr<const TextInputFormatter> formatter)
{
    field->setValidator(new FormatterValidator(std::move(formatter), field));
}

} // namespace tamrik
