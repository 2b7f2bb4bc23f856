#pragma once
// Phone numbers read left to right in every list, form and detail, also on a right-to-left page: the
// groups of "+966 50 123 4567" are separate numbers to the bidi algorithm, which would order them
// "4567 123 50 +966" in an Arabic line.
#include <QString>

class QLineEdit;

namespace tamrik {

// A phone for a label: left to right inside, the label still in the interface's direction.
QString phoneText(bool english, const QString &phone);

// A phone entry field: typed and shown left to right, at the start of the page's line.
void keepPhoneLeftToRight(QLineEdit *field, bool english);

} // namespace tamrik
