// The demo's past: yesterday's closed shift of the demo cashier, a few riyals short, and a return of one of
// that day's sales, so the shift log and the returns list have something to show before the first sale.
#include "test_back_office.h"

namespace tamrik {

// Stores one closed shift and one return, both dated yesterday in local time and written as UTC
// text. The shift belongs to the cashier account added by seedDemo and the return to its main
// branch, linked by id text alone.
void TestBackOffice::seedShiftHistory()
{
    // Taken once, so the opening, closing and return times fall on the same local day.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const auto at = [yesterday](int hour, int minute) {
        return QDateTime(yesterday, QTime(hour, minute)).toUTC().toString(Qt::ISODateWithMs);
    };
    // The totals are written out, not calculated. The difference is counted minus expected cash,
    // 940 - 945.5 = -5.5, so a shortage is negative; change the three together.
    _collections.insert(kShifts, QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("shift-past-1")},
                                                        {QStringLiteral("status"), QStringLiteral("closed")},
                                                        {QStringLiteral("userId"), QStringLiteral("user-cashier")},
                                                        {QStringLiteral("openingFloat"), 200},
                                                        {QStringLiteral("openedAt"), at(8, 0)},
                                                        {QStringLiteral("closedAt"), at(16, 5)},
                                                        {QStringLiteral("salesCount"), 14},
                                                        {QStringLiteral("totalSales"), 1835.5},
                                                        {QStringLiteral("expectedCash"), 945.5},
                                                        {QStringLiteral("totals"), QJsonObject{}},
                                                        {QStringLiteral("countedCash"), 940},
                                                        {QStringLiteral("difference"), -5.5}}});
    // The return carries its own copy of the sale's id and invoice number, so it can be shown
    // without looking the sale up. Its time, 15:40, lies before the shift closed at 16:05. The
    // item list is empty, so the total cannot be recomputed from it.
    _collections.insert(
        kReturns,
        QJsonArray{QJsonObject{
            {QStringLiteral("id"), QStringLiteral("ret-past-1")},
            {QStringLiteral("returnNumber"), QStringLiteral("RET-000001")},
            {QStringLiteral("type"), QStringLiteral("sale")},
            {QStringLiteral("saleId"), QStringLiteral("sale-past-1")},
            {QStringLiteral("sale"), QJsonObject{{QStringLiteral("id"), QStringLiteral("sale-past-1")},
                                                 {QStringLiteral("invoiceNumber"), QStringLiteral("INV-000000")}}},
            {QStringLiteral("warehouse"), QJsonObject{{QStringLiteral("id"), QStringLiteral("wh-main")},
                                                      {QStringLiteral("name"), QStringLiteral("الفرع الرئيسي")}}},
            {QStringLiteral("totalAmount"), 17.25},
            {QStringLiteral("items"), QJsonArray{}},
            {QStringLiteral("createdAt"), at(15, 40)}}});
}

} // namespace tamrik
