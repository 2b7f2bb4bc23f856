/*
 * Writes quantities as plain text, choosing the decimals by whether the value is whole.
 */
#include "screens/backoffice/quantity_text.h"

#include <cmath>

namespace tamrik {

bool isWholeQuantity(double x)
{
    // Infinity equals its own truncation, so only the finite test rules it out.
    return std::isfinite(x) && std::trunc(x) == x;
}

QString quantityText(double x)
{
    return QString::number(x, 'f', isWholeQuantity(x) ? 0 : 2);
}

} // namespace tamrik
