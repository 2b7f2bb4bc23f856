#pragma once
// A receipt line holds a name, a note or a field of a couple of hundred characters at most; a longer text (a product
// name of 100,000 characters, say) would take seconds to lay out and metres of paper. The thermal receipt, the
// kitchen ticket and the on-screen receipt cut every text they draw with this before layout.
#include <QString>

namespace tamrik {

inline constexpr qsizetype kMaxReceiptTextChars = 200;

// text when it has at most kMaxReceiptTextChars characters; otherwise its start, cut between two whole
// characters, and "…", together no longer than that.
QString cutForReceipt(const QString &text);

} // namespace tamrik
