#pragma once
// Push buttons that carry an icon and a text draw them as one group, centred, the icon at the reading start:
// under a style sheet Qt centres the icon alone and aligns the text to the far edge of a wide right-to-left
// button, and it measures the text in the widget's font rather than the sheet's. Installed once on the
// application by the theme.
class QApplication;

namespace tamrik {

void keepButtonLabelsTogether(QApplication &app);

} // namespace tamrik
