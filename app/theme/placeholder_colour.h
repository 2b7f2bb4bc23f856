#pragma once
// The colour of a text field's placeholder, kept whatever restyles the field. A style sheet that gives the
// field a text colour also gives the placeholder that colour at half strength, over the palette's own
// placeholder role, each time it polishes the field.
class QColor;
class QLineEdit;

namespace tamrik {

void keepPlaceholderColour(QLineEdit *field, const QColor &colour);

} // namespace tamrik
