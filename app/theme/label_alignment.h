#pragma once
// Labels left at their default alignment stand at the start of the layout's direction, whatever their text:
// a plain-text QLabel otherwise aligns by its own text, so a Latin name in a right-to-left screen stood at the
// far end beside Arabic ones. Installed once on the application by the theme.
class QApplication;

namespace tamrik {

void alignLabelsToLayoutStart(QApplication &app);

} // namespace tamrik
