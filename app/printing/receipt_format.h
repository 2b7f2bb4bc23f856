#pragma once
// Number and time forms shared by the thermal receipt and the on-screen receipt.
#include <QDateTime>
#include <QString>

namespace tamrik {

// Whole numbers without decimals, else up to three decimals without trailing zeros.
QString receiptQty(double qty);
// Whole rates without decimals, else two decimals.
QString receiptVatRate(double rate);
// Local time as "yyyy-MM-dd  HH:mm" (two blanks).
QString receiptTime(const QDateTime &createdAt);

} // namespace tamrik
