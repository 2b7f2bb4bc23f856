#pragma once
// Texts composed of pieces in another script: a name, a date, a time, a signed number, a phone or an invoice
// number put into a sentence. Without isolation the bidi algorithm orders such a piece with the letters around
// it ("الاستحقاق: 2026-12-18" showed as 18-12-2026), and a text that starts with an Arabic name read right to
// left in the English interface.
#include <QString>

namespace tamrik {

// piece between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE: it keeps its own order inside any text.
QString isolated(const QString &piece);

// piece between LEFT-TO-RIGHT ISOLATE and POP DIRECTIONAL ISOLATE: it reads left to right inside any text
// (a phone number, a signed amount), also in a right-to-left line.
QString leftToRight(const QString &piece);

// piece isolated in the interface's direction: its own words keep that order inside any text.
QString isolatedInUiDirection(bool english, const QString &piece);

// text led by the mark of the interface's direction, so that it reads that way whatever its first letter.
QString inUiDirection(bool english, const QString &text);

} // namespace tamrik
