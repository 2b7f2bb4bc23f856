#include "printing/receipt_text_limit.h"

#include "core/screen_text.h"

namespace tamrik {

QString cutForReceipt(const QString &text)
{
    // One unit of the limit is kept for the "…".
    return text.size() <= kMaxReceiptTextChars ? text : cutAtGrapheme(text, kMaxReceiptTextChars - 1);
}

} // namespace tamrik
