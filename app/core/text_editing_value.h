#pragma once
// The editing state of a text field as input formatters see it: text, selection and composing range.
#include <QString>

namespace tamrik {

struct TextSelection {
    int baseOffset = -1;
    int extentOffset = -1;
    static TextSelection collapsed(int offset) { return {offset, offset}; }
    bool operator==(const TextSelection &) const = default;
};

// start == end == -1 means no composing range.
struct TextRange {
    int start = -1;
    int end = -1;
    static TextRange empty() { return {}; }
    bool isValid() const { return start >= 0 && end >= 0; }
    bool operator==(const TextRange &) const = default;
};

struct TextEditingValue {
    QString text;
    TextSelection selection;
    TextRange composing;
    bool operator==(const TextEditingValue &) const = default;
};

} // namespace tamrik
