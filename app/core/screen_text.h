#pragma once
// Texts from the back office (store, product, line and customer names, notes) can be of any length, and
// Qt measures the whole of a text to elide it: a name of a million characters held the window for
// seconds at every update. A screen shows a line or two of such a text, so the display and the cashier's
// screens cut it first, here.
#include <QString>

namespace tamrik {

// More than the widest screen shows on one line at the smallest font, in UTF-16 units.
inline constexpr qsizetype kScreenTextLimit = 500;

// The text itself when it has at most limit UTF-16 units; otherwise its beginning, cut at the last grapheme
// boundary within the limit, and "…".
QString cutAtGrapheme(const QString &text, qsizetype limit);

// The text itself when it has at most kScreenTextLimit units; otherwise its beginning, cut at the last
// grapheme boundary within the limit, and "…".
QString screenText(const QString &text);

} // namespace tamrik
