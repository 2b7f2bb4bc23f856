#pragma once
// The colour of a text field's placeholder, kept whatever restyles the field. A style sheet that gives the
// field a text colour also gives the placeholder that colour at half strength, over the palette's own
// placeholder role, each time it polishes the field.
class QApplication;
class QColor;
class QLineEdit;

namespace tamrik {

// A field's own colour, over the one every field of the application keeps.
void keepPlaceholderColour(QLineEdit *field, const QColor &colour);

// Every text field of app keeps colour for its placeholder unless it was given one of its own.
void keepPlaceholdersIn(QApplication &app, const QColor &colour);

} // namespace tamrik
