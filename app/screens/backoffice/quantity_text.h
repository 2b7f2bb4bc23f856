#pragma once
// Stock quantities and reorder levels as the back-office lists write them.
#include <QString>

namespace tamrik {

bool isWholeQuantity(double x);
// A whole number without decimals ("1500"), any other with exactly two ("2.50"); never grouped.
QString quantityText(double x);

} // namespace tamrik
