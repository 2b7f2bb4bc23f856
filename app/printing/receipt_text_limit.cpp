#include "printing/receipt_text_limit.h"

#include <QTextBoundaryFinder>

namespace tamrik {

QString cutForReceipt(const QString &text)
{
    if (text.size() <= kMaxReceiptTextChars)
        return text;
    // Only the start is looked at: a character's end depends on the few code units after it, not on the rest.
    const QString head = text.left(kMaxReceiptTextChars + 16);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, head);
    characters.setPosition(kMaxReceiptTextChars - 1); // room for the "…"
    if (!characters.isAtBoundary())
        characters.toPreviousBoundary();
    return head.left(std::max<qsizetype>(characters.position(), 0)) + QChar(0x2026);
}

} // namespace tamrik
