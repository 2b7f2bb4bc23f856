#pragma once
// Text folding for Arabic keyboards and searches: Arabic-Indic and Persian digits to ASCII, and a search key
// that ignores diacritics, tatweel and the usual alternative letter forms.
#include <QString>

namespace tamrik {

// U+0660-0669 and U+06F0-06F9 become "0"-"9", U+066B becomes ".", U+066C is dropped; the rest is unchanged.
QString toAsciiDigits(const QString &text);

// toAsciiDigits, Unicode lower case, the Arabic letter folding, then trimmed.
QString foldArabic(const QString &text);

} // namespace tamrik
